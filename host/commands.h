// The korvane commands. Each returns the exit status, or throws HostError or UsageError.
#pragma once

#include <string>

#include "command_line.h"
#include "encoder_session.h"
#include "loader.h"

int RunCommand(const CommandLine &line);

int RunInfo(const CommandLine &line);
int RunEncode(const CommandLine &line);
int RunEditProfile(const CommandLine &line);
int RunShowWindow(const CommandLine &line);

// The plug-in that --plugin names, or mp3.encoder next to korvane, loaded and checked.
Plugin LoadPlugin(const CommandLine &line);
// --profiles, or the profiles file in the user's configuration directory.
std::string ProfilesPath(const CommandLine &line);
// The machine of this processor with --catalog-dir (default: catalogs next to korvane) and --language.
// Throws HostError for a catalog that the plug-in could not read; warns when there is none to read.
sim::MachineConfig MachineConfigOf(const CommandLine &line);
