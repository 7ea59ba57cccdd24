// korvane's command line: the commands, their options and their help.
#pragma once

#include <map>
#include <string>
#include <vector>

struct CommandLine {
    std::string command;                          // "info", "encode", "edit-profile", "show-window" or "help"
    std::map<std::string, std::string> options;   // by long name without "--"; a flag holds ""
    std::vector<std::string> operands;

    bool has(const std::string &option) const { return options.count(option) != 0; }
    std::string value(const std::string &option) const;  // empty when the option is not given
};

// Parses the arguments after the program name. --help or -h after a command, and "help COMMAND",
// give the command "help" with that command as its operand. Throws UsageError.
CommandLine ParseCommandLine(const std::vector<std::string> &arguments);

// The help of a command, or korvane's overview for an empty name.
std::string HelpText(const std::string &command);
