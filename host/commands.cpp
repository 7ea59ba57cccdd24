// What the commands share: finding the plug-in and the catalogs, and choosing the command.
#include "commands.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "failure.h"
#include "input_file.h"
#include "sim/catalog_file.h"

namespace {

// The plug-in takes a missing or malformed catalog silently for none and shows its built-in
// texts; korvane refuses a malformed one and says when it finds none.
void CheckCatalog(const CommandLine &line, const sim::MachineConfig &config)
{
    const std::string english = "; the plug-in's built-in English texts are used";
    if (config.language.empty()) {
        if (line.has("catalog-dir"))
            PrintWarning("--catalog-dir has no effect without --language NAME" + english);
        return;
    }
    const std::string path = config.catalogPath("encoders.catalog");
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !error) {
        PrintWarning("no catalog " + path + english);
        return;
    }
    // A regular file only: the plug-in reads it again.
    const std::string text = ReadWholeFile("catalog", path, Pipes::Refused);
    if (const sim::CatalogParse parsed = sim::ParseCatalog(text); !parsed.error.empty())
        throw HostError(path + ": " + parsed.error);
}

}  // namespace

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
    CheckCatalog(line, config);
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
