// application.library's "prefsobjects" interface: dictionaries of settings.
#pragma once

#include "amiga/exec.h"

struct PrefsObject;  // a dictionary, a number or a string

// Tags of the number-object constructor.
enum : Tag {
    ALPONU_Long = TAG_USER + 30000,  // a 32-bit long value
    ALPONU_Bool = TAG_USER + 30001,  // a boolean value
};

class PrefsObjectsIFace : public Interface {
public:
    // The text stored under the key, else the default.
    virtual CONST_STRPTR DictGetStringForKey(PrefsObject *dictionary, CONST_STRPTR key, CONST_STRPTR defaultText) = 0;
    // The number stored under the key, else the default.
    virtual LONG DictGetIntegerForKey(PrefsObject *dictionary, CONST_STRPTR key, LONG defaultValue) = 0;
    // The truth value stored under the key, else the default.
    virtual BOOL DictGetBoolForKey(PrefsObject *dictionary, CONST_STRPTR key, BOOL defaultValue) = 0;
    // A new number object from the ALPONU_ tags, or NULL.
    virtual PrefsObject *PrefsNumberTagList(PrefsObject *reuse, ULONG *error, const TagItem *tags) = 0;
    // Stores the object under the key; the dictionary then owns it. FALSE when it was not stored.
    virtual BOOL DictSetObjectForKey(PrefsObject *dictionary, PrefsObject *object, CONST_STRPTR key) = 0;

    template <typename... Words>
    PrefsObject *PrefsNumber(PrefsObject *reuse, ULONG *error, Words... words)
    {
        const auto tags = amiga::MakeTagList(words...);
        return PrefsNumberTagList(reuse, error, tags.data());
    }

protected:
    ~PrefsObjectsIFace() = default;
};
