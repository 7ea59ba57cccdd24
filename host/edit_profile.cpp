// korvane edit-profile and show-window: the plug-in's editor on a stored profile.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "commands.h"
#include "failure.h"
#include "input_file.h"
#include "sim/desktop.h"
#include "sim/script.h"
#include "sim/terminal.h"

namespace {

StoredProfile ProfileOrNew(const ProfilesFile &file, const std::string &name)
{
    return file.lookup(name).value_or(StoredProfile{name, {}});
}

// The dictionary's setting keys after the editor: in the order the file had them, new ones after
// in the order the editor writes them.
StoredProfile Edited(const StoredProfile &before, const std::map<std::string, sim::PrefsValue> &entries)
{
    StoredProfile after{before.name, {}};
    const auto has = [&](const std::string &key) {
        return std::any_of(after.settings.begin(), after.settings.end(),
                           [&](const ProfileSetting &s) { return s.key == key; });
    };
    for (const ProfileSetting &setting : before.settings)
        if (const auto found = entries.find(setting.key); found != entries.end())
            after.settings.push_back({setting.key, found->second});
    for (const StoredSettingKey &key : StoredSettingKeys)
        if (const auto found = entries.find(key.name); found != entries.end() && !has(key.name))
            after.settings.push_back({key.name, found->second});
    return after;
}

sim::Script ReadScript(const std::string &path)
{
    // A pipe too, as from --script <(generate-actions).
    sim::Script script = sim::ParseScript(ReadWholeFile("script", path, Pipes::Taken));
    if (!script.error.empty())
        throw HostError(path + ": " + script.error);
    return script;
}

// Runs the editor on the profile with the given user; returns the edited profile, or throws.
StoredProfile RunEditor(const CommandLine &line, const StoredProfile &profile, std::unique_ptr<sim::UserInput> user)
{
    const Plugin plugin = LoadPlugin(line);
    StoredProfile edited;
    WithEncoder(plugin, MachineConfigOf(line), [&](sim::Machine &machine) {
        Dictionary dictionary(machine, profile);
        machine.setUserInput(std::move(user));
        const BOOL result = plugin.functions().EditEncoderProfile(dictionary.get());
        if (!machine.inputError().empty())
            throw HostError(machine.inputError() + "; the profiles file is unchanged");
        if (const std::string left = machine.unplayedInput(); !left.empty())
            throw HostError(left + "; the profiles file is unchanged");
        machine.setUserInput(nullptr);  // a terminal display gives the terminal back before anything is said
        if (result == FALSE)
            throw HostError("the editor failed (EditEncoderProfile returned FALSE); the profiles file is unchanged");
        edited = Edited(profile, machine.entries(dictionary.get()));
    });
    return edited;
}

// Prints the tree once the window is open, then uses its close gadget.
class ShowTree final : public sim::UserInput {
public:
    bool nextBatch(sim::Desktop &desktop) override
    {
        if (shown_)
            return false;
        shown_ = true;
        std::fputs(desktop.describe().c_str(), stdout);
        return desktop.close().empty();
    }

private:
    bool shown_ = false;
};

}  // namespace

int RunEditProfile(const CommandLine &line)
{
    const std::string name = line.operands[0];
    const std::string path = ProfilesPath(line);
    // The save reads the file again and renames a new one over it, which a pipe cannot take.
    if (struct stat status {}; ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode))
        throw HostError("cannot edit the profiles file " + path + ": it is a pipe, not a regular file");
    ProfilesFile file = ProfilesFile::LoadOrNew(path);
    const StoredProfile before = ProfileOrNew(file, name);
    std::unique_ptr<sim::UserInput> user;
    if (line.has("script")) {
        const std::string scriptPath = line.value("script");
        user = std::make_unique<sim::ScriptInput>(ReadScript(scriptPath), scriptPath);
    } else if (const std::string why = sim::TerminalUnavailable(); !why.empty()) {
        throw HostError("the editor window needs a terminal, but " + why +
                        "; give the user's actions with --script FILE instead");
    } else {
        user = sim::MakeTerminalInput();
    }
    const StoredProfile after = RunEditor(line, before, std::move(user));
    // Cancel and the close gadget change nothing, and then the file stays as it is.
    if (after.settings == before.settings) {
        std::printf("profile \"%s\" unchanged\n", name.c_str());
        return 0;
    }
    // The file is read again for the save, so what other runs saved meanwhile stays.
    file.save(after);
    std::printf("saved profile \"%s\" in %s\n", name.c_str(), file.path().c_str());
    return 0;
}

int RunShowWindow(const CommandLine &line)
{
    const ProfilesFile file = ProfilesFile::LoadOrNew(ProfilesPath(line));
    RunEditor(line, ProfileOrNew(file, line.operands[0]), std::make_unique<ShowTree>());
    return 0;
}
