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

// Every library base, class and catalog is a named object of the machine.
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

struct PrefsObject;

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

}  // namespace sim
