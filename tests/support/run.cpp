// Programs spawned with their output caught in unlinked files, temporary directories, file texts.
#include "support/run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char **environ;

namespace {

// The name is removed at once, so the file vanishes with its last descriptor even if the test
// crashes. Unlike a pipe, a file cannot fill up and block a child that nobody reads from yet.
int AnonymousFile()
{
    char name[] = "/tmp/korvane-test-output.XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0)
        throw std::runtime_error("mkstemp failed");
    ::unlink(name);
    return fd;
}

// Rewinds first, because the child's duplicated descriptor shares this file offset and has moved
// it to the end of its output.
std::string ReadAll(int fd)
{
    std::string text;
    ::lseek(fd, 0, SEEK_SET);
    char chunk[4096];
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    return text;
}

// A change of the form NAME=value replaces the variable, and a bare NAME removes it.
std::vector<std::string> MergeEnvironment(const std::vector<std::string> &changes)
{
    std::vector<std::string> merged;
    for (char **entry = environ; *entry != nullptr; ++entry)
        merged.emplace_back(*entry);
    for (const std::string &change : changes) {
        const std::string name = change.substr(0, change.find('='));
        // The "=" belongs to the comparison, so changing PATH leaves PATHEXT=... alone.
        std::erase_if(merged, [&](const std::string &e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
        if (change.find('=') != std::string::npos)
            merged.push_back(change);
    }
    return merged;
}

// The pointers lead into the strings themselves, so texts must outlive the result and stay
// unmodified. The closing null ends the list for posix_spawn.
std::vector<char *> Pointers(std::vector<std::string> &texts)
{
    std::vector<char *> pointers;
    for (std::string &text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

// argv must not be empty, and its first entry must be a path, as posix_spawn does not search PATH.
// Standard input is /dev/null, so a program that reads it sees end of file at once.
Child::Child(const std::vector<std::string> &argv, const std::vector<std::string> &environment)
    : out_(AnonymousFile()), err_(AnonymousFile())
{
    std::vector<std::string> arguments = argv;
    std::vector<std::string> variables = MergeEnvironment(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_, STDERR_FILENO);
    const int error = ::posix_spawn(&pid_, arguments[0].c_str(), &actions, nullptr, Pointers(arguments).data(),
                                    Pointers(variables).data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + argv[0]);
}

Child::~Child()
{
    // Positive only while the child has not been waited for. Killing and then reaping it leaves no
    // process or zombie behind.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
    ::close(err_);
}

RunResult Child::wait()
{
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // The process is reaped and its number may be reused, so the destructor must not signal it.
    pid_ = -1;
    RunResult result;
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    // Read only after the child has ended, when its output is complete.
    result.out = ReadAll(out_);
    result.err = ReadAll(err_);
    return result;
}

RunResult RunProgram(const std::vector<std::string> &argv, const std::vector<std::string> &environment)
{
    return Child(argv, environment).wait();
}

std::vector<std::string> AsNobody(const std::vector<std::string> &argv, const std::string &groups)
{
    // setpriv requires a choice about supplementary groups along with --regid, so an empty list
    // becomes --clear-groups.
    std::vector<std::string> all = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                    groups.empty() ? "--clear-groups" : "--groups=" + groups};
    all.insert(all.end(), argv.begin(), argv.end());
    return all;
}

// An empty string means it can. The answer comes from actually running the program with --help,
// which must exit with 0.
std::string WhyNobodyCannotRun(const std::string &program)
{
    if (::geteuid() != 0)
        return "only root runs a program as another user";
    const RunResult result = RunProgram(AsNobody({program, "--help"}));
    return result.exitCode == 0 ? "" : "nobody cannot run " + program + ": " + result.err;
}

TempDir::TempDir()
{
    const char *base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the X characters in place, so pattern then
    // holds the real path.
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/korvane-test.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // A test may have taken away its own rights to the directory, which would stop the removal.
    // The error_code overloads keep the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::entries() const
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order; sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened reads as an empty string, without an exception.
std::string ReadText(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteText(const std::string &path, const std::string &text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file)
        throw std::runtime_error("cannot write " + path);
}
