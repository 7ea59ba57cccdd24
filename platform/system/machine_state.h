// Inside the simulated machine: its books, its trace and one object per interface.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "amiga/exec.h"
#include "amiga/intuition.h"
#include "amiga/locale.h"
#include "amiga/newlib.h"
#include "amiga/prefsobjects.h"
#include "amiga/utility.h"
#include "sim/machine.h"

struct Object;

// Every library base, class, catalog and profile object is a named object of the machine.
struct Library {
    std::string name;
    ULONG version = 0;
    int openCount = 0;
};

struct IClass {
    std::string name;
};

struct ClassLibrary {
    std::string name;
    ULONG version = 0;
    IClass cls;
    int openCount = 0;
};

struct Catalog {
    std::string name;
    std::map<LONG, std::string> texts;
};

struct PrefsObject {
    enum class Kind { Dictionary, Value } kind;
    std::string label;                             // dict#N, number#N, string#N
    sim::PrefsValue value;                         // a value object's
    std::map<std::string, PrefsObject *> entries;  // a dictionary's, which owns them
};

namespace sim {

std::unique_ptr<ExecIFace, void (*)(ExecIFace *)> MakeExec(Machine::State &state);
std::unique_ptr<UtilityIFace, void (*)(UtilityIFace *)> MakeUtility(Machine::State &state);
std::unique_ptr<NewlibIFace, void (*)(NewlibIFace *)> MakeNewlib(Machine::State &state);
std::unique_ptr<LocaleIFace, void (*)(LocaleIFace *)> MakeLocale(Machine::State &state);
std::unique_ptr<IntuitionIFace, void (*)(IntuitionIFace *)> MakeIntuition(Machine::State &state);
std::unique_ptr<PrefsObjectsIFace, void (*)(PrefsObjectsIFace *)> MakePrefsObjects(Machine::State &state);

// An interface that a library offers, as GetInterface hands it out.
struct OfferedInterface {
    std::string library;
    std::string name;
    ULONG version;
    Interface *object;
    int obtainCount = 0;
};

struct Machine::State {
    MachineConfig config;
    FaultPlan faults;
    std::vector<std::string> trace;
    std::vector<std::string> misuse;
    std::vector<FallibleCall> fallibleLog;
    std::string fallibleKind;  // of the fallible call whose line is not recorded yet

    // Tracks may be encoded on several tasks at once, as exec and the C library allow: every
    // call that a track makes (memory, tag lists, profile getters, fwrite) keeps the books under it.
    std::mutex trackCalls;

    std::unique_ptr<ExecIFace, void (*)(ExecIFace *)> exec;
    std::unique_ptr<UtilityIFace, void (*)(UtilityIFace *)> utility;
    std::unique_ptr<NewlibIFace, void (*)(NewlibIFace *)> newlib;
    std::unique_ptr<LocaleIFace, void (*)(LocaleIFace *)> locale;
    std::unique_ptr<IntuitionIFace, void (*)(IntuitionIFace *)> intuition;
    std::unique_ptr<PrefsObjectsIFace, void (*)(PrefsObjectsIFace *)> prefsObjects;

    std::vector<std::unique_ptr<Library>> libraries;
    std::vector<OfferedInterface> interfaces;
    std::vector<std::unique_ptr<ClassLibrary>> classes;
    std::set<Catalog *> openCatalogs;

    // exec memory: address -> (label, size)
    struct Block {
        std::string label;
        ULONG size;
    };
    std::map<const void *, Block> memory;
    unsigned memoryCounter = 0;

    // prefsobjects
    std::set<PrefsObject *> dictionaries;  // the host's
    std::set<PrefsObject *> looseNumbers;  // made, not yet stored in a dictionary
    unsigned prefsCounter = 0;

    // intuition objects
    std::set<Object *> objects;  // every object not yet disposed of
    unsigned objectCounter = 0;

    // exec hooks and signals
    std::map<Hook *, std::string> hooks;
    unsigned hookCounter = 0;
    ULONG signals = 0;  // pending

    std::unique_ptr<UserInput> input;
    std::string inputError;

    explicit State(MachineConfig c);
    ~State();

    // Every fallible call asks fails() first and then records its own line.
    void record(std::string entry)
    {
        if (!fallibleKind.empty())
            fallibleLog.push_back({std::exchange(fallibleKind, {}), entry});
        trace.push_back(std::move(entry));
    }
    void complain(std::string what) { misuse.push_back(std::move(what)); }
    bool fails(const std::string &kind)
    {
        fallibleKind = kind;
        return faults.shouldFail(kind);
    }

    std::string labelOf(const void *pointer) const;  // a name for trace lines
};

// utility's own work, which the other libraries do through it as well.
// Walks a tag list as utility does: TAG_IGNORE, TAG_MORE and TAG_SKIP honoured; NULL at the end.
const TagItem *NextTagItem(const TagItem **cursor);
// The platform's formatting (utility's SNPrintf) of argument words.
std::string FormatText(CONST_STRPTR format, const uintptr_t *args);

// The host's side of the profile dictionaries: it makes them, fills them and reads them back.
PrefsObject *NewDictionary(Machine::State &state);
void FreeDictionary(Machine::State &state, PrefsObject *dictionary);
void SetValue(Machine::State &state, PrefsObject *dictionary, const std::string &key, PrefsValue value);
std::map<std::string, PrefsValue> Entries(const PrefsObject *dictionary);
// Frees a profile object with whatever it holds.
void FreePrefsObject(PrefsObject *object);

}  // namespace sim
