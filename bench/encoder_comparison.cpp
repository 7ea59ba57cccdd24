// Encodes one generated track with `korvane encode` and with Debian's `lame` at the same settings
// (constant 160 kbps, algorithm quality 5) and prints wall times, their ratio and peak memory.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs two encoders one after the other as child processes on the same input and compares their
// wall time and peak memory. Measure returns figures only for a child that exited with status 0
// and otherwise ends the program, so main uses both results unchecked. The time covers fork and
// program start as well as encoding.
struct Run {
    double seconds = 0;
    long peakKiB = 0;
};

Run Measure(std::vector<std::string> command)
{
    std::vector<char *> argv;
    // The pointers lead into command's own strings, which must stay unchanged until the exec.
    for (std::string &word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], argv.data());
        std::perror(argv[0]);
        // _exit leaves the stdio buffers copied from the parent unflushed; 127 makes the parent's
        // status check fail.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // A failed fork is tested first, since wait4 with -1 would wait for any child.
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "encoder_comparison: %s failed\n", argv[0]);
        std::exit(1);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return {elapsed.count(), usage.ru_maxrss};
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: encoder_comparison KORVANE INPUT.wav WORKDIR\n");
        return 2;
    }
    const std::string korvane = argv[1], input = argv[2], work = argv[3];
    const Run plugin = Measure({korvane, "encode", input, "-o", work + "/korvane.mp3"});
    const Run lame = Measure({"lame", "--silent", "--cbr", "-b", "160", "-q", "5", input, work + "/lame.mp3"});

    std::printf("encoding %s (constant 160 kbps, quality 5)\n", input.c_str());
    std::printf("  korvane encode (plug-in)  %7.2f s   peak %7ld KiB\n", plugin.seconds, plugin.peakKiB);
    std::printf("  lame command              %7.2f s   peak %7ld KiB\n", lame.seconds, lame.peakKiB);
    std::printf("  wall time ratio korvane/lame: %.3f\n", plugin.seconds / lame.seconds);
    return 0;
}
