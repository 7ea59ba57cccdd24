// The table of commands and options, the parser and help drawn from it, and the error and warning lines.
#include "command_line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "failure.h"

namespace {

// One option as both the parser and the help see it. Whether value is null decides if the parser
// expects a value and if the help shows a word after the name.
struct OptionEntry {
    const char *name;   // long name, without "--"
    char shortName;     // 0: none
    const char *value;  // what the value is called; nullptr for a flag
    const char *help;
};

// One command of the table. Its operand decides how many operands the parser demands: exactly one
// when set, none when null.
struct CommandEntry {
    const char *name;
    const char *usage;
    const char *operand;  // what the one operand is; nullptr: none
    const char *brief;        // one line in the overview
    const char *description;  // the command's own help
    std::vector<OptionEntry> options;
};

// Options that Commands() appends to every command, kept in one place so that the commands can't
// differ in them.
const std::vector<OptionEntry> &MachineOptions()
{
    static const std::vector<OptionEntry> options = {
        {"plugin", 0, "PATH", "the plug-in file (default: mp3.encoder next to korvane)"},
        {"catalog-dir", 0, "DIR", "where --language finds its catalog (default: catalogs next to korvane)"},
        {"language", 0, "NAME", "use DIR/NAME/encoders.catalog (default: the built-in English texts)"},
    };
    return options;
}

const OptionEntry ProfilesOption = {"profiles", 0, "FILE",
                                   "the profiles file (default: $XDG_CONFIG_HOME/korvane/profiles.json or "
                                   "~/.config/...)"};

// Built on the first call and not changed afterwards, so the pointers that FindCommand and
// FindOption return stay valid.
const std::vector<CommandEntry> &Commands()
{
    static const std::vector<CommandEntry> commands = [] {
        std::vector<CommandEntry> list = {
            {"info", "korvane info [options]", nullptr, "show the plug-in's identity, information and built-in profiles",
             "Loads the plug-in, checks its identity and prints its information record and built-in profiles.",
             {}},
            {"encode", "korvane encode IN -o OUT [options]", "input file", "encode CD audio into an MP3 file",
             "Encodes CD audio (44100 Hz, 2 channels, 16-bit: WAV, AIFF, FLAC, ...) from IN into the MP3 file OUT.\n"
             "IN is a file, a pipe or - for standard input; OUT is a regular file, never standard output.\n"
             "OUT appears only when the encode has succeeded.",
             {
                 {"output", 'o', "OUT", "the MP3 file to write"},
                 {"raw", 0, nullptr, "IN is headerless little-endian 16-bit stereo at 44100 Hz"},
                 {"profile", 0, "NAME", "encode with the stored profile NAME"},
                 ProfilesOption,
                 {"profile-index", 0, "N", "encode with built-in profile N (0 to 3; other values are passed on)"},
                 {"album", 0, "TEXT", "the album's title"},
                 {"artist", 0, "TEXT", "the artist"},
                 {"title", 0, "TEXT", "the track's title"},
                 {"genre", 0, "TEXT", "the genre, by name or number"},
                 {"year", 0, "TEXT", "the year"},
                 {"track", 0, "TEXT", "the track number"},
             }},
            {"edit-profile", "korvane edit-profile NAME [--script FILE] [options]", "profile name",
             "edit a stored profile in the plug-in's editor window",
             "Opens the plug-in's editor on the profile NAME (a new, empty one when the file does not hold it)\n"
             "and saves the profiles file when the editor ends with OK. The window is drawn on the terminal and\n"
             "worked with the mouse or the keyboard: Tab and Shift-Tab, Up and Down move the focus, Left and\n"
             "Right move a slider or a choice, Space or Enter acts, the underlined letters press their button,\n"
             "Esc is the close gadget. With --script the user's actions come from the script instead:\n"
             "one action a line (click \"TEXT\", slide \"LABEL\" LEVEL, choose \"LABEL\" \"ENTRY\", close),\n"
             "a blank line between the batches that reach the window at one wake-up.",
             {
                 ProfilesOption,
                 {"script", 0, "FILE", "the user's actions, instead of a person at the terminal"},
             }},
            {"show-window", "korvane show-window NAME [options]", "profile name", "print the editor window's object tree",
             "Opens the plug-in's editor on the profile NAME, prints the window's objects with their classes,\n"
             "attributes and texts, and closes it again without changing the profile.",
             {
                 ProfilesOption,
             }},
        };
        // Appended last, so a command's help lists its own options first. For info, these are all
        // it has.
        for (CommandEntry &command : list)
            command.options.insert(command.options.end(), MachineOptions().begin(), MachineOptions().end());
        return list;
    }();
    return commands;
}

// Needs the exact name and returns null for an unknown one. "help" is not in the table, so the
// callers deal with it themselves.
const CommandEntry *FindCommand(const std::string &name)
{
    for (const CommandEntry &command : Commands())
        if (name == command.name)
            return &command;
    return nullptr;
}

// Compares the argument with its dashes, and any "=value" must be cut off before. A short name
// matches only when it stands alone: "-o" is found, "-oOUT" is not.
const OptionEntry *FindOption(const CommandEntry &command, const std::string &argument)
{
    for (const OptionEntry &option : command.options)
        if (argument == std::string("--") + option.name ||
            (option.shortName != 0 && argument == std::string{'-', option.shortName}))
            return &option;
    return nullptr;
}

}  // namespace

// An option given with an empty value looks the same here as one not given; has() tells them
// apart.
std::string CommandLine::value(const std::string &option) const
{
    const auto found = options.find(option);
    return found == options.end() ? std::string() : found->second;
}

// Works in one pass from left to right, so the first mistake is the one reported. The second
// argument of UsageError is the command concerned, or empty while none is known.
CommandLine ParseCommandLine(const std::vector<std::string> &arguments)
{
    if (arguments.empty())
        throw UsageError("no command given", "");
    const std::string &first = arguments[0];
    if (first == "--help" || first == "-h")
        return {"help", {}, {}};
    if (first == "help") {
        if (arguments.size() > 2)
            throw UsageError("help takes one command at most", "");
        // "help help" has to be let through by hand, since the table has no such command; HelpText
        // then answers with the general overview.
        if (arguments.size() == 2 && FindCommand(arguments[1]) == nullptr && arguments[1] != "help")
            throw UsageError("unknown command '" + arguments[1] + "'", "");
        return {"help", {}, {arguments.begin() + 1, arguments.end()}};
    }
    const CommandEntry *command = FindCommand(first);
    // The command must come first: "--plugin FILE info" ends here with an unknown option, although
    // info does take --plugin.
    if (command == nullptr)
        throw UsageError(first.starts_with("-") ? "unknown option '" + first + "'" : "unknown command '" + first + "'",
                         "");

    CommandLine line{first, {}, {}};
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        // A lone "-" is an operand because encode takes it for standard input. After "--"
        // everything is an operand, so a file called "-x.wav" can be given.
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            line.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Returns at once, so whatever follows is not checked. A mistake further left has already
        // thrown, and "--title -h" doesn't get here because the option has taken "-h" as its
        // value.
        if (argument == "--help" || argument == "-h")
            return {"help", {}, {first}};
        const auto equals = argument.find('=');
        // Without a "=" the position is npos and substr keeps the whole argument. Short options
        // are not split, so "-o=x" is looked up as it stands and is unknown.
        const std::string name = argument.starts_with("--") ? argument.substr(0, equals) : argument;
        const OptionEntry *option = FindOption(*command, name);
        if (option == nullptr)
            throw UsageError("unknown option '" + name + "' for " + first, first);
        if (option->value == nullptr) {
            if (equals != std::string::npos)
                throw UsageError("option '" + name + "' takes no value", first);
            // Stored under the long name, so "-o" and "--output" share one entry, and when an
            // option is repeated the last one wins.
            line.options[option->name] = "";
        } else if (equals != std::string::npos) {
            // Only the first "=" separates: "--title=a=b" gives "a=b", and "--title=" gives an
            // empty value.
            line.options[option->name] = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // Takes the next argument whatever it looks like, so "--title --raw" sets the title to
            // "--raw". The increment keeps the loop from reading it again as an option.
            line.options[option->name] = arguments[++i];
        } else {
            throw UsageError("option '" + name + "' needs a value (" + option->value + ")", first);
        }
    }
    // A language is looked up inside the catalog directory, never elsewhere.
    if (const auto language = line.options.find("language"); language != line.options.end()) {
        const std::string &name = language->second;
        // An empty name must be refused too, because MachineConfigOf treats an empty language as
        // none given.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            throw UsageError("--language takes the plain name of a directory in the catalog directory, not '" + name +
                                 "'",
                             first);
    }
    // Counted only after the loop, since operands may stand before, between or after the options.
    // The commands rely on this check when they read operands[0] without looking at the size.
    if (line.operands.size() != (command->operand ? 1u : 0u))
        throw UsageError(command->operand ? first + " needs exactly 1 " + command->operand : first + " takes no operands",
                         first);
    return line;
}

// Any name that is not in the table, "help" as well as the empty one, gives the overview.
std::string HelpText(const std::string &name)
{
    const CommandEntry *command = FindCommand(name);
    if (command == nullptr) {
        std::string text = "usage: korvane COMMAND [options]\n\n"
                           "The ripper's stand-in: loads the mp3.encoder plug-in and drives it as Korvane does.\n\n"
                           "commands:\n";
        // The briefs start two columns after the longest name, "help" included.
        std::size_t width = std::strlen("help");
        for (const CommandEntry &each : Commands())
            width = std::max(width, std::strlen(each.name));
        // The padding can't go below two, as width covers every name printed. With "edit-profile"
        // the longest at 12 characters, "info" is followed by 12 + 2 - 4 = 10 spaces.
        const auto row = [&text, width](const char *commandName, const char *brief) {
            text.append("  ").append(commandName).append(width + 2 - std::strlen(commandName), ' ');
            text.append(brief).append("\n");
        };
        for (const CommandEntry &each : Commands())
            row(each.name, each.brief);
        // Added by hand, since the loop shows only what the table holds.
        row("help", "show this help, or a command's help (korvane help COMMAND)");
        return text + "\nRun 'korvane COMMAND --help' for a command's options.\n";
    }
    std::string text = "usage: " + std::string(command->usage) + "\n\n" + command->description + "\n\noptions:\n";
    // Pads the flags to 24 characters, or adds a single space when they are that long already. "
    // --catalog-dir DIR" has 21 characters and gets 3 spaces.
    const auto line = [&text](const std::string &flags, const char *help) {
        text += "  " + flags + std::string(flags.size() < 24 ? 24 - flags.size() : 1, ' ') + help + "\n";
    };
    for (const OptionEntry &option : command->options) {
        // Four spaces take the place of "-o, ", so the long names line up whether or not there is
        // a short one.
        std::string flags = option.shortName != 0 ? std::string{'-', option.shortName} + ", " : "    ";
        flags.append("--").append(option.name);
        if (option.value != nullptr)
            flags.append(" ").append(option.value);
        line(flags, option.help);
    }
    // Not in the table either: the parser recognises it before it looks up options.
    line("-h, --help", "show this help");
    return text;
}

// Goes to standard error, which keeps messages out of what a command prints on standard output.
void PrintError(const std::string &message)
{
    std::fprintf(stderr, "korvane: %s\n", message.c_str());
}

void PrintWarning(const std::string &message)
{
    std::fprintf(stderr, "korvane: warning: %s\n", message.c_str());
}
