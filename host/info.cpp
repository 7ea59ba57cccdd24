// korvane info: the plug-in's identity, its information record and its built-in profile names.
#include <array>
#include <cstdio>
#include <string>

#include "commands.h"

namespace {

constexpr std::size_t NameWidth = 15;

// "name           text", continuation lines of the text indented under its first.
std::string Field(const std::string &name, const char *text)
{
    std::string value = text == nullptr ? "(none)" : text;
    const std::string indent(NameWidth, ' ');
    for (std::size_t at = value.find('\n'); at != std::string::npos; at = value.find('\n', at + 1 + indent.size()))
        value.insert(at + 1, indent);
    return name + std::string(NameWidth - name.size(), ' ') + value + "\n";
}

std::string Quoted(const std::array<char, 4> &magic)
{
    return std::string("\"").append(magic.data(), magic.size()).append("\"");
}

}  // namespace

int RunInfo(const CommandLine &line)
{
    const Plugin plugin = LoadPlugin(line);
    std::string report = Field("plug-in", plugin.path().c_str()) +
                         Field("magic", Quoted(plugin.magic()).c_str()) +
                         Field("API version", std::to_string(plugin.apiVersion()).c_str()) + "\n";

    // Asked after InitEncoder, so that a catalog's texts show; copied before ClearEncoder closes it.
    WithEncoder(plugin, MachineConfigOf(line), [&](sim::Machine &) {
        const EncoderFunctions &functions = plugin.functions();
        const EncoderInformation *info = functions.GetEncoderInformation();
        report += Field("displayName", info->displayName) + Field("fileExtension", info->fileExtension) +
                  Field("author", info->author) + Field("description", info->description) +
                  Field("credits", info->credits) + Field("versionText", info->versionText);
        report += "\nbuilt-in profiles\n";
        const CONST_STRPTR *names = functions.GetEncoderProfilesArray();
        for (std::size_t i = 0; names != nullptr && names[i] != nullptr; ++i)
            report += "  " + std::to_string(i) + "  " + names[i] + "\n";
    });
    std::fputs(report.c_str(), stdout);
    return 0;
}
