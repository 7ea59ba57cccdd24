// The files that the user gives korvane to read: what kind a path names, and small files read whole.
#pragma once

#include <sys/types.h>

#include <string>

// What a file that is not a regular one is, for a message: "a directory", "a character device",
// "a block device", "a pipe", "a socket", else "a file of another kind".
const char *KindOf(mode_t mode);

// Whether a reader takes a pipe besides a regular file.
enum class Pipes { Refused, Taken };

// Empty when a file of that mode can be read; else why not: "it is a directory, not a regular file".
std::string WhyUnreadable(mode_t mode, Pipes pipes);

// The whole file. Throws HostError "cannot read the WHAT PATH: REASON", REASON being the system's
// word, or what the file is when it is not one to read.
std::string ReadWholeFile(const std::string &what, const std::string &path, Pipes pipes);
