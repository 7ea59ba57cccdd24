// Basic types and tag lists of the platform, as the plug-in sees them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t WORD;
typedef uint16_t UWORD;
typedef uint8_t UBYTE;
typedef int32_t BOOL;
typedef void *APTR;
typedef const void *CONST_APTR;
typedef char *STRPTR;
typedef const char *CONST_STRPTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef ULONG Tag;

// One (tag, data) pair; data words are pointer-sized so that they can carry addresses.
struct TagItem {
    Tag ti_Tag;
    uintptr_t ti_Data;
};

enum : Tag {
    TAG_DONE = 0,    // ends the list
    TAG_END = 0,
    TAG_IGNORE = 1,  // skip this item
    TAG_MORE = 2,    // ti_Data points to the list that continues this one
    TAG_SKIP = 3,    // skip this item and the next ti_Data items
    TAG_USER = 0x80000000u,
};

namespace amiga {

// Turns one variadic word into a data word: pointers by address, numbers by value.
template <typename T>
constexpr uintptr_t TagWord(T value)
{
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<uintptr_t>(value);
    } else if constexpr (std::is_null_pointer_v<T>) {
        return 0;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<uintptr_t>(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_signed_v<T>) {
        return static_cast<uintptr_t>(static_cast<intptr_t>(value));
    } else {
        return static_cast<uintptr_t>(value);
    }
}

// Gathers the words of a variadic tag call ((tag, data) pairs, then TAG_DONE) into a tag list.
// The list always ends with TAG_DONE, even if the caller forgot it.
template <typename... Words>
std::array<TagItem, sizeof...(Words) / 2 + 1> MakeTagList(Words... words)
{
    const uintptr_t flat[] = {TagWord(words)..., 0, 0};
    std::array<TagItem, sizeof...(Words) / 2 + 1> list{};
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].ti_Tag = static_cast<Tag>(flat[2 * i]);
        list[i].ti_Data = flat[2 * i + 1];
    }
    list.back().ti_Tag = TAG_DONE;
    return list;
}

// Gathers plain argument words (for formatting calls) into an array.
template <typename... Words>
std::array<uintptr_t, sizeof...(Words) + 1> MakeWordList(Words... words)
{
    return {TagWord(words)..., 0};
}

}  // namespace amiga
