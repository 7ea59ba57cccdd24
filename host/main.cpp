// korvane: the stand-in of the Korvane ripper, driving the real mp3.encoder plug-in file.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "commands.h"
#include "failure.h"

int main(int argc, char **argv)
{
    try {
        return RunCommand(ParseCommandLine({argv + 1, argv + argc}));
    } catch (const UsageError &error) {
        PrintError(error.what());
        const std::string help = error.command.empty() ? "korvane --help" : "korvane " + error.command + " --help";
        std::fprintf(stderr, "Try '%s' for more information.\n", help.c_str());
        return 2;
    } catch (const std::exception &error) {
        PrintError(error.what());
        return 1;
    }
}
