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
#include "system/trace_names.h"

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

template <typename Face>
using OwnedInterface = std::unique_ptr<Face, void (*)(Face *)>;

// One object per interface that the machine offers, made in its library's file.
OwnedInterface<ExecIFace> MakeExec(Machine::State &state);
OwnedInterface<UtilityIFace> MakeUtility(Machine::State &state);
OwnedInterface<NewlibIFace> MakeNewlib(Machine::State &state);
OwnedInterface<LocaleIFace> MakeLocale(Machine::State &state);
OwnedInterface<IntuitionIFace> MakeIntuition(Machine::State &state);
OwnedInterface<PrefsObjectsIFace> MakePrefsObjects(Machine::State &state);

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

    OwnedInterface<ExecIFace> exec;
    OwnedInterface<UtilityIFace> utility;
    OwnedInterface<NewlibIFace> newlib;
    OwnedInterface<LocaleIFace> locale;
    OwnedInterface<IntuitionIFace> intuition;
    OwnedInterface<PrefsObjectsIFace> prefsObjects;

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

    // Opens the library or class of this name, at least of this version; the call's name is also
    // the kind of fault that can fail it.
    template <typename Opened>
    Opened *open(const char *call, const std::vector<std::unique_ptr<Opened>> &all, CONST_STRPTR name, ULONG version)
    {
        Opened *found = nullptr;
        for (const auto &candidate : all)
            if (candidate->name == name && candidate->version >= version)
                found = candidate.get();
        if (found != nullptr && fails(call))
            found = nullptr;
        if (found != nullptr)
            ++found->openCount;
        record(std::string(call).append("(").append(Quote(name)).append(", ").append(std::to_string(version))
                   .append(") -> ").append(labelOf(found)));
        return found;
    }

    // Closes a library or class that was opened; closing one that is not open is a misuse.
    template <typename Opened>
    void close(const char *call, Opened *opened)
    {
        record(std::string(call) + "(" + labelOf(opened) + ")");
        if (opened == nullptr)
            return;
        if (opened->openCount == 0)
            complain(std::string(call) + " of " + opened->name + ", which is not open");
        else
            --opened->openCount;
    }
};

// What every interface object of the machine works on: the machine's books.
class Books {
public:
    explicit Books(Machine::State &state) : s_(state) {}

protected:
    Machine::State &s_;
};

// An interface's destructor is not virtual, so the object is deleted as its own class.
template <typename Face, typename Implementation>
OwnedInterface<Face> MakeInterface(Machine::State &state)
{
    return {new Implementation(state), [](Face *face) { delete static_cast<Implementation *>(face); }};
}

}  // namespace sim
