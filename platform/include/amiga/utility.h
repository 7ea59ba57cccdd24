// utility.library: tag lists and formatting.
#pragma once

#include "amiga/exec.h"

class UtilityIFace : public Interface {
public:
    // The first item of the list with this tag (TAG_MORE, TAG_SKIP and TAG_IGNORE honoured), or NULL.
    virtual TagItem *FindTagItem(Tag tag, const TagItem *tags) = 0;
    // The data word of the tag, or the default when the tag is not in the list.
    virtual uintptr_t GetTagData(Tag tag, uintptr_t defaultValue, const TagItem *tags) = 0;
    // Formats into buffer (at most size bytes, always terminated) from the argument words; the
    // platform's formatting: %s, %ld, %lu, %lx, %lc and the same without l; returns the length.
    virtual LONG VSNPrintf(STRPTR buffer, ULONG size, CONST_STRPTR format, const uintptr_t *args) = 0;

    template <typename... Words>
    LONG SNPrintf(STRPTR buffer, ULONG size, CONST_STRPTR format, Words... words)
    {
        const auto args = amiga::MakeWordList(words...);
        return VSNPrintf(buffer, size, format, args.data());
    }

protected:
    ~UtilityIFace() = default;
};
