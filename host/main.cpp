// korvane: the stand-in of the Korvane ripper, driving the real mp3.encoder plug-in file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "commands.h"
#include "failure.h"

namespace {

// Output that did not reach its reader is a failure, though the command has done its work. The
// terminal display may still write at exit, so standard output stays open.
void FlushStandardOutput()
{
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if (flushed && std::ferror(stdout) == 0)
        return;
    std::string message = "cannot write to standard output";
    // An earlier write that failed leaves no reason behind.
    if (!flushed && error != 0)
        message.append(": ").append(std::strerror(error));
    throw HostError(message);
}

}  // namespace

int main(int argc, char **argv)
{
    try {
        const int status = RunCommand(ParseCommandLine({argv + 1, argv + argc}));
        FlushStandardOutput();
        return status;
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
