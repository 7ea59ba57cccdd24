// The simulated machine: the platform that Korvane runs on, as far as the plug-in sees it. The host
// and the tests make one, hand its interfaces to the plug-in and read its trace and books.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/encoder.h"
#include "sim/fault_plan.h"

struct PrefsObject;

namespace sim {

struct InterfaceEntry {
    std::string name;
    ULONG version;
};

struct LibraryEntry {
    std::string name;
    ULONG version;
    std::vector<InterfaceEntry> interfaces;
};

struct ClassEntry {
    std::string name;
    ULONG version;
};

// What the machine has: its processor, libraries, classes and catalogs.
struct MachineConfig {
    // The processor's extension text; nullopt: GetCPUInfoTags stores nothing.
    std::optional<std::string> cpuExtensions;
    std::vector<LibraryEntry> libraries;
    std::vector<ClassEntry> classes;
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

// A value of a profile dictionary.
struct PrefsValue {
    enum class Kind { Long, Bool, String } kind;
    LONG number = 0;
    std::string text;

    bool operator==(const PrefsValue &) const = default;
};

class UserInput;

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

}  // namespace sim
