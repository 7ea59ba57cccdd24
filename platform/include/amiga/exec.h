// exec: libraries, interfaces, memory and the processor, as the plug-in calls them.
#pragma once

#include "amiga/types.h"

struct Library;  // a library base; opaque to its users

// Base of every interface that GetInterface hands out; the caller casts it to the interface it asked for.
struct Interface {
protected:
    ~Interface() = default;
};

// Memory attributes of AllocVecTags.
enum : Tag {
    AVT_Type = TAG_USER + 0x80001,           // memory type (MEMF_ flags)
    AVT_Lock = TAG_USER + 0x80002,           // lock the memory into physical RAM
    AVT_ClearWithValue = TAG_USER + 0x80003, // fill the memory with this byte
};

enum : ULONG {
    MEMF_ANY = 0,
    MEMF_PRIVATE = 0x800,
    MEMF_SHARED = 0x1000,
};

// A hook: a function that another component calls with (hook, object, message).
struct Hook;
typedef ULONG (*HOOKFUNC)(Hook *hook, APTR object, APTR message);
struct Hook {
    Hook *h_Succ;
    Hook *h_Pred;
    HOOKFUNC h_Entry;
    HOOKFUNC h_SubEntry;
    APTR h_Data;
};

// System objects of AllocSysObjectTags.
enum : ULONG { ASOT_HOOK = 1 };
enum : Tag {
    ASOHOOK_Entry = 0x8000000B,
    ASOHOOK_Subentry = 0x8000000C,
    ASOHOOK_Data = 0x8000000D,
};

// Tags of GetCPUInfoTags.
enum : Tag {
    GCIT_Extensions = 0x8000000D,  // ti_Data: address of a CONST_STRPTR that receives the extension text
};

class ExecIFace : public Interface {
public:
    // The library base, or NULL when the library is missing or older than version.
    virtual Library *OpenLibrary(CONST_STRPTR name, ULONG version) = 0;
    // Closes a library; NULL is accepted and does nothing.
    virtual void CloseLibrary(Library *library) = 0;
    // The named interface of an open library at the given version, or NULL.
    virtual Interface *GetInterface(Library *library, CONST_STRPTR name, ULONG version, const TagItem *tags) = 0;
    // Releases an interface from GetInterface.
    virtual void DropInterface(Interface *interface) = 0;
    // Answers the GCIT_ queries of the tag list by storing through their data words.
    virtual void GetCPUInfo(const TagItem *tags) = 0;
    // Memory of the given size with the AVT_ attributes of the list, or NULL.
    virtual APTR AllocVecTagList(ULONG size, const TagItem *tags) = 0;
    // Frees memory from AllocVecTagList; NULL is accepted.
    virtual void FreeVec(APTR memory) = 0;
    // A system object of the type (ASOT_), set up from the tags, or NULL.
    virtual APTR AllocSysObject(ULONG type, const TagItem *tags) = 0;
    // Frees a system object from AllocSysObject; NULL is accepted.
    virtual void FreeSysObject(ULONG type, APTR object) = 0;
    // Blocks until one of the signals arrives; returns the signals that arrived and clears them.
    virtual ULONG Wait(ULONG signalSet) = 0;

    template <typename... Words>
    void GetCPUInfoTags(Words... words)
    {
        const auto tags = amiga::MakeTagList(words...);
        GetCPUInfo(tags.data());
    }

    template <typename... Words>
    APTR AllocVecTags(ULONG size, Words... words)
    {
        const auto tags = amiga::MakeTagList(words...);
        return AllocVecTagList(size, tags.data());
    }

    template <typename... Words>
    APTR AllocSysObjectTags(ULONG type, Words... words)
    {
        const auto tags = amiga::MakeTagList(words...);
        return AllocSysObject(type, tags.data());
    }

protected:
    ~ExecIFace() = default;
};
