// The simulated machine as the host and the tests see it: its interfaces, its trace and its books.
#include "sim/user_input.h"
#include "system/machine_state.h"
#include "system/object_tree.h"
#include "system/prefsobjects.h"

namespace sim {

// Gives the host and the tests their view of the machine, with State holding all the data and
// nearly every method just forwarding to it. The books are filled from the configuration during
// construction. After a run, problems() compares them with a clean shutdown and lists what is
// still open.
Machine::Machine(MachineConfig config) : state_(std::make_unique<State>(std::move(config))) {}

// Defined here because the unique_ptr can delete State only where its full definition is visible.
Machine::~Machine() = default;

EncoderInitData Machine::initData()
{
    return {state_->exec.get(), nullptr, state_->utility.get(), state_->newlib.get()};
}

void Machine::setUserInput(std::unique_ptr<UserInput> input)
{
    state_->input = std::move(input);
}

const std::string &Machine::inputError() const
{
    return state_->inputError;
}

std::string Machine::unplayedInput() const
{
    // Without any user input set, the answer is an empty string.
    return state_->input ? state_->input->unplayed() : std::string();
}

FaultPlan &Machine::faults()
{
    return state_->faults;
}

const std::vector<std::string> &Machine::trace() const
{
    return state_->trace;
}

void Machine::clearTrace()
{
    // Only the two logs are emptied. Open counts, recorded misuse and the fault counters stay, so
    // problems() still reports what happened before.
    state_->trace.clear();
    state_->fallibleLog.clear();
}

const std::vector<Machine::FallibleCall> &Machine::fallibleLog() const
{
    return state_->fallibleLog;
}

std::vector<std::string> Machine::problems() const
{
    const State &s = *state_;
    // Despite its name, this list also takes objects never freed and, at the end, every misuse. It
    // is empty when all was returned and no call was misused.
    std::vector<std::string> open;
    for (const auto &library : s.libraries)
        if (library->openCount != 0)
            open.push_back("library " + library->name + " left open " + std::to_string(library->openCount) + "x");
    for (const OfferedInterface &offered : s.interfaces)
        if (offered.obtainCount != 0)
            open.push_back("interface " + offered.library + ":" + offered.name + " not dropped " +
                           std::to_string(offered.obtainCount) + "x");
    for (const auto &cls : s.classes)
        if (cls->openCount != 0)
            open.push_back("class " + cls->name + " left open " + std::to_string(cls->openCount) + "x");
    for (const Catalog *catalog : s.openCatalogs)
        open.push_back("catalog " + catalog->name + " left open");
    for (const auto &[address, block] : s.memory)
        open.push_back("memory " + block.label + " of " + std::to_string(block.size) + " bytes not freed");
    for (const PrefsObject *number : s.looseNumbers)
        open.push_back("number object " + number->label + " never stored");
    // Only roots are listed, since disposing of a root takes its children along: a forgotten
    // window with five gadgets gives one line.
    for (const Object *object : s.objects)
        if (object->parent == nullptr)
            open.push_back("object " + object->label + " (" + object->className + ") never disposed of");
    for (const auto &[hook, label] : s.hooks)
        open.push_back(label + " never freed");
    // Misuse comes last, in the order in which it occurred.
    open.insert(open.end(), s.misuse.begin(), s.misuse.end());
    return open;
}

PrefsObject *Machine::newDictionary()
{
    return NewDictionary(*state_);
}

void Machine::freeDictionary(PrefsObject *dictionary)
{
    FreeDictionary(*state_, dictionary);
}

void Machine::setValue(PrefsObject *dictionary, const std::string &key, PrefsValue value)
{
    SetValue(*state_, dictionary, key, std::move(value));
}

std::map<std::string, PrefsValue> Machine::entries(PrefsObject *dictionary) const
{
    return Entries(dictionary);
}

}  // namespace sim
