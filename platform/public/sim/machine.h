// The simulated machine: the platform that Korvane runs on, as far as the plug-in sees it. The host
// and the tests make one, hand its interfaces to the plug-in and read its trace and books.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "korvane/encoder.h"
#include "sim/fault_plan.h"
#include "sim/machine_config.h"

struct PrefsObject;

namespace sim {

// A value of a profile dictionary.
struct PrefsValue {
    enum class Kind { Long, Bool, String } kind;
    LONG number = 0;
    std::string text;

    bool operator==(const PrefsValue &) const = default;
};

class UserInput;  // sim/user_input.h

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
