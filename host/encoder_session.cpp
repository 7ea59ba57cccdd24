// The machine for one command, between InitEncoder and ClearEncoder, and the end-of-machine report.
#include "encoder_session.h"

#include <exception>
#include <utility>

#include "failure.h"

namespace {

// Rethrowing is the way to reach the stored exception's type. The pointer must not be null, which
// the caller tests first.
std::string MessageOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return error.what();
    } catch (...) {
        return "an unknown failure";
    }
}

}  // namespace

void WithEncoder(const Plugin &plugin, sim::MachineConfig config, const std::function<void(sim::Machine &)> &work)
{
    sim::Machine machine(std::move(config));

    const EncoderFunctions &functions = plugin.functions();
    std::exception_ptr failure;
    try {
        const EncoderInitData init = machine.initData();
        // A refusal is thrown inside the try, so it takes the same path as a failure of work and
        // ClearEncoder still follows.
        if (functions.InitEncoder(&init) == FALSE)
            throw HostError("the plug-in refused to initialise (InitEncoder returned FALSE)");
        work(machine);
    } catch (...) {
        failure = std::current_exception();
    }
    // Must run before problems() is read, so that the report covers what the plug-in does here
    // too.
    functions.ClearEncoder();

    const std::vector<std::string> problems = machine.problems();
    if (problems.empty()) {
        // Rethrown with its type intact, so main can still tell a UsageError (exit 2) from other
        // failures.
        if (failure)
            std::rethrow_exception(failure);
        return;
    }
    // Only one exception can leave, and the report below takes that place.
    if (failure)
        PrintError(MessageOf(failure));
    std::string report = "internal error: at its end the machine reports:";
    for (const std::string &problem : problems)
        report += "\n  " + problem;
    throw HostError(report);
}

// Keeps a pointer to the machine, which must therefore outlive this object.
Dictionary::Dictionary(sim::Machine &machine, const StoredProfile &profile)
    : machine_(&machine), dictionary_(machine.newDictionary())
{
    machine.setValue(dictionary_, "name", {sim::PrefsValue::Kind::String, 0, profile.name});
    for (const ProfileSetting &setting : profile.settings)
        machine.setValue(dictionary_, setting.key, setting.value);
}

Dictionary::~Dictionary()
{
    if (dictionary_ != nullptr)
        machine_->freeDictionary(dictionary_);
}
