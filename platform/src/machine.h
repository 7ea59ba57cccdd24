// The simulated machine: the platform that Korvane runs on, as far as the plug-in sees it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/encoder.h"

struct PrefsObject;

namespace sim {

struct InterfaceSpec {
    std::string name;
    ULONG version;
};

struct LibrarySpec {
    std::string name;
    ULONG version;
    std::vector<InterfaceSpec> interfaces;
};

struct ClassSpec {
    std::string name;
    ULONG version;
};

// What the machine has: its processor, libraries, classes and catalogs.
struct MachineConfig {
    // The processor's extension text; nullopt: GetCPUInfoTags stores nothing.
    std::optional<std::string> cpuExtensions;
    std::vector<LibrarySpec> libraries;
    std::vector<ClassSpec> classes;
    std::string catalogDir;  // catalogs live in catalogDir/language/NAME
    std::string language;    // empty: no catalog opens

    // Where the catalog NAME is looked for.
    std::string catalogPath(std::string_view name) const
    {
        return std::string(catalogDir).append("/").append(language).append("/").append(name);
    }

    // This processor's extensions (on other processors than a PowerPC: a G4's, "fpu altivec") and
    // every library and class the plug-in opens.
    static MachineConfig Default();

    void removeLibrary(std::string_view name);
    void removeInterface(std::string_view library, std::string_view interface);
    void removeClass(std::string_view name);
    void setLibraryVersion(std::string_view name, ULONG version);
    void setClassVersion(std::string_view name, ULONG version);
};

// Which fallible calls fail; only calls that would otherwise succeed are counted. Kinds are the call
// names: "OpenLibrary", "GetInterface", "OpenClass", "OpenCatalogA", "AllocVecTags",
// "AllocSysObjectTags", "NewObject", "WM_OPEN", "PrefsNumber", "DictSetObjectForKey", "fwrite". A
// failing fwrite writes one item fewer than asked (the plug-in writes 1-byte items); an fwrite of
// nothing cannot fail.
class FaultPlan {
public:
    // Fail the ordinal-th call (1-based) of this kind.
    void failCall(std::string kind, unsigned ordinal);
    // Fail every call of this kind.
    void failEvery(std::string kind);
    // Fail the n-th fallible call of any kind (1-based).
    void failFallible(unsigned n);
    void clear();

    // Counts the call and tells whether it fails.
    bool shouldFail(const std::string &kind);
    unsigned fallibleCalls() const { return fallibleCount_; }

private:
    std::map<std::string, std::vector<unsigned>> byKind_;
    std::vector<std::string> everyKind_;
    std::vector<unsigned> byCount_;
    std::map<std::string, unsigned> kindCount_;
    unsigned fallibleCount_ = 0;
};

// A value of a profile dictionary.
struct PrefsValue {
    enum class Kind { Long, Bool, String } kind;
    LONG number = 0;
    std::string text;

    bool operator==(const PrefsValue &) const = default;
};

class Desktop;

// Where the simulated user's actions come from: a script, or a person at a terminal.
class UserInput {
public:
    virtual ~UserInput() = default;
    // Carries out the next batch of actions on the desktop. FALSE: no input is left.
    virtual bool nextBatch(Desktop &desktop) = 0;
    // What was never played because no one waited for it any more; empty when all was.
    virtual std::string unplayed() const { return {}; }
};

class Machine {
public:
    explicit Machine(MachineConfig config = MachineConfig::Default());
    ~Machine();
    Machine(const Machine &) = delete;
    Machine &operator=(const Machine &) = delete;

    // The four words Korvane hands to InitEncoder.
    EncoderInitData initData();

    FaultPlan &faults();

    // Every platform call made through the machine's interfaces, in order, as text:
    // Call(arguments) -> result.
    const std::vector<std::string> &trace() const;
    void clearTrace();  // and the fallible log below
    // Every fallible call that the fault plan counted since the start or the last clearTrace, in
    // order, so that a fault sweep can name the call it fails.
    struct FallibleCall {
        std::string kind;  // as the fault plan counts it
        std::string call;  // its trace line
    };
    const std::vector<FallibleCall> &fallibleLog() const;

    // What is still open or allocated, and every misuse seen (closing what was not open, a double
    // free). Empty when the books balance.
    std::vector<std::string> problems() const;

    // The simulated user, asked for actions whenever a task waits with no signal pending.
    void setUserInput(std::unique_ptr<UserInput> input);
    // What went wrong with the user input (a script error, input ending while a window is open);
    // empty when nothing did. The machine then closes the window as its close gadget would.
    const std::string &inputError() const;
    // The input that was left when the last window closed; empty when it was all played.
    std::string unplayedInput() const;

    // Profile dictionaries, owned by the host.
    PrefsObject *newDictionary();
    void freeDictionary(PrefsObject *dictionary);
    void setValue(PrefsObject *dictionary, const std::string &key, PrefsValue value);
    // The dictionary's entries by key.
    std::map<std::string, PrefsValue> entries(PrefsObject *dictionary) const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

// Reads a catalog file's text: lines "NUMBER TEXT", '#' comments and blank lines ignored;
// "\n", "\t" and "\\" in TEXT are escapes. A malformed text gives a message naming its line.
struct CatalogParse {
    std::map<LONG, std::string> texts;
    std::string error;  // empty when the text is well formed
};
CatalogParse ParseCatalog(std::string_view text);

}  // namespace sim
