// The two ways a korvane command fails: a refusal or error (exit 1) and a wrong command line (exit 2).
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

// What went wrong, in words for the user; main prints it after "korvane: ".
struct HostError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A command line that korvane does not understand; main adds a hint to the command's help.
struct UsageError : std::runtime_error {
    UsageError(const std::string &message, std::string commandName)
        : std::runtime_error(message), command(std::move(commandName)) {}
    std::string command;  // empty: the command itself is unknown
};

// Prints "korvane: MESSAGE" on standard error.
void PrintError(const std::string &message);
// Prints "korvane: warning: MESSAGE" on standard error, for what korvane goes on despite.
void PrintWarning(const std::string &message);
