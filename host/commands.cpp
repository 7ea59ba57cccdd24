// What the commands share: finding the plug-in and the catalogs, and choosing the command.
#include "commands.h"

#include <cstdio>

Plugin LoadPlugin(const CommandLine &line)
{
    return Plugin::Load(line.has("plugin") ? line.value("plugin") : ExecutableDirectory() + "/mp3.encoder");
}

std::string ProfilesPath(const CommandLine &line)
{
    return line.has("profiles") ? line.value("profiles") : DefaultProfilesPath();
}

sim::MachineConfig MachineConfigOf(const CommandLine &line)
{
    sim::MachineConfig config = sim::MachineConfig::Default();
    config.catalogDir = line.has("catalog-dir") ? line.value("catalog-dir") : ExecutableDirectory() + "/catalogs";
    config.language = line.value("language");
    return config;
}

int RunCommand(const CommandLine &line)
{
    if (line.command == "info")
        return RunInfo(line);
    if (line.command == "encode")
        return RunEncode(line);
    if (line.command == "edit-profile")
        return RunEditProfile(line);
    if (line.command == "show-window")
        return RunShowWindow(line);
    std::fputs(HelpText(line.operands.empty() ? "" : line.operands[0]).c_str(), stdout);
    return 0;
}
