// Running programs as subprocesses, and temporary directories and the files in them, for tests.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct RunResult {
    int exitCode = -1;  // -1 when a signal ended the program
    int signal = 0;     // the signal that ended it, else 0
    std::string out;
    std::string err;
};

// A running program; its standard input is /dev/null, its standard output and error are kept.
class Child {
public:
    // argv[0] is the program's path. environment: "NAME=VALUE" sets or replaces a variable of
    // ours, "NAME" removes it.
    explicit Child(const std::vector<std::string> &argv, const std::vector<std::string> &environment = {});
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child();  // kills the program if it is still running

    pid_t pid() const { return pid_; }
    // Waits for the end of the program and returns what it did.
    RunResult wait();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
};

// Runs the program to its end.
RunResult RunProgram(const std::vector<std::string> &argv, const std::vector<std::string> &environment = {});

// argv as it runs as the user and group nobody (65534), in the given other groups ("100,101") or none.
std::vector<std::string> AsNobody(const std::vector<std::string> &argv, const std::string &groups = "");
// Why the program cannot run as nobody here (only root changes users; its directory may be closed to
// others); empty when it can.
std::string WhyNobodyCannotRun(const std::string &program);

// A new directory under $TMPDIR or /tmp, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    ~TempDir();

    const std::string &path() const { return path_; }
    // The path of a file in the directory.
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    // The names in the directory, sorted, hidden ones included.
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

// Writes text into a file, replacing it.
void WriteText(const std::string &path, const std::string &text);
// The file's text; empty when it cannot be read.
std::string ReadText(const std::string &path);
