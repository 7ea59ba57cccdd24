// The temporary file behind AtomicFile, and the signal handler that removes it.
#include "atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "failure.h"

namespace {

// The temporary file that a signal removes; set only while pending is 1.
char pendingPath[PATH_MAX];
volatile std::sig_atomic_t pending = 0;

// The signals that remove it: those of DeadlySignals and the real-time ones that had their default
// action.
sigset_t handled;

// The catchable signals whose default action ends the process, besides the real-time ones.
constexpr int DeadlySignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
    SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// As many links as Linux follows in one path.
constexpr int MaxLinks = 40;

extern "C" void RemovePendingAndDie(int signal)
{
    if (pending != 0)
        ::unlink(pendingPath);
    // SA_RESETHAND has restored the default action; it ends the process once this returns.
    ::raise(signal);
}

void InstallHandlers()
{
    static bool installed = false;
    if (installed)
        return;
    struct sigaction action {};
    action.sa_handler = RemovePendingAndDie;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigemptyset(&handled);
    const auto take = [&](int signal) {
        // A signal that our parent told us to ignore stays ignored, and one that another handler
        // takes (a sanitizer's, a profiler's) stays theirs: only the default action surely ends us.
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) != 0 || (previous.sa_flags & SA_SIGINFO) != 0 ||
            previous.sa_handler != SIG_DFL)
            return;
        if (::sigaction(signal, &action, nullptr) == 0)
            sigaddset(&handled, signal);
    };
    for (int signal : DeadlySignals)
        take(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        take(signal);
    installed = true;
}

// Keeps the cleanup signals out while the pending path changes.
class SignalBlock {
public:
    SignalBlock() { ::pthread_sigmask(SIG_BLOCK, &handled, &previous_); }
    SignalBlock(const SignalBlock &) = delete;
    SignalBlock &operator=(const SignalBlock &) = delete;
    ~SignalBlock() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

private:
    sigset_t previous_;
};

mode_t CreationMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The new file takes the old one's owner and group where the process may give them: root gives
// both, others only a group they are in; what is refused (EPERM, or EINVAL for an id outside our
// user namespace) stays ours. Then the mode, as a change of owner clears the set-ID bits.
void TakeOver(int fd, const struct stat *old)
{
    if (old != nullptr && ::fchown(fd, old->st_uid, old->st_gid) != 0) {
        [[maybe_unused]] const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), old->st_gid);
    }
    // mkstemp makes the file private; the finished file keeps the permissions the old one had.
    ::fchmod(fd, old != nullptr ? old->st_mode & 07777 : CreationMode());
}

}  // namespace

std::string WrittenPath(const std::string &name)
{
    std::filesystem::path path = name;
    for (int links = 0;; ++links) {
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path.string();
        if (links == MaxLinks)
            throw HostError("cannot write " + name + ": " + std::strerror(ELOOP));
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            return path.string();
        // Relative to the link's directory; an absolute target replaces the whole.
        path = path.parent_path() / target;
    }
}

std::string HiddenBeside(const std::string &path, const std::string &suffix)
{
    const std::filesystem::path target(path);
    const std::string directory = target.has_parent_path() ? target.parent_path().string() : ".";
    std::string name = target.filename().string();
    const long limit = ::pathconf(directory.c_str(), _PC_NAME_MAX);
    const std::size_t longest = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
    const std::size_t added = 1 + suffix.size();  // the dot in front and the suffix
    if (name.size() <= longest && name.size() + added > longest && longest > added) {
        std::size_t kept = longest - added;
        while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)  // inside a UTF-8 character
            --kept;
        name.resize(kept);
    }
    return directory + "/." + name + suffix;
}

AtomicFile::AtomicFile(std::string path) : path_(WrittenPath(path))
{
    struct stat old;
    const bool replacing = ::stat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // The rename would replace a file even where writing to it is not allowed; lame and cp refuse.
    if (replacing && ::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        throw HostError("cannot write " + path_ + ": " + std::strerror(EACCES));
    const std::string pattern = HiddenBeside(path_, ".XXXXXX");
    if (pending != 0)
        throw std::logic_error("a second AtomicFile while one is pending");
    if (pattern.size() >= sizeof pendingPath)
        throw HostError("the path " + path_ + " is too long");
    InstallHandlers();

    int fd;
    {
        SignalBlock block;
        std::memcpy(pendingPath, pattern.c_str(), pattern.size() + 1);
        fd = ::mkstemp(pendingPath);
        if (fd < 0)
            throw HostError("cannot create " + path_ + ": " + std::strerror(errno));
        temporaryPath_ = pendingPath;
        pending = 1;
    }
    TakeOver(fd, replacing ? &old : nullptr);
    stream_ = ::fdopen(fd, "w+b");
    if (stream_ == nullptr) {
        const int error = errno;
        ::close(fd);
        discard();
        throw HostError("cannot open " + temporaryPath_ + ": " + std::strerror(error));
    }
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::commit()
{
    errno = 0;
    int error = 0;
    if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0)
        error = errno != 0 ? errno : EIO;
    else if (::fsync(::fileno(stream_)) != 0)
        error = errno;
    if (std::fclose(std::exchange(stream_, nullptr)) != 0 && error == 0)
        error = errno;
    if (error == 0) {
        SignalBlock block;
        if (std::rename(temporaryPath_.c_str(), path_.c_str()) == 0) {
            pending = 0;
            temporaryPath_.clear();
            return;
        }
        error = errno;
    }
    discard();
    throw HostError("cannot write " + path_ + ": " + std::strerror(error));
}

void AtomicFile::discard() noexcept
{
    if (stream_ != nullptr)
        std::fclose(std::exchange(stream_, nullptr));
    if (temporaryPath_.empty())
        return;
    SignalBlock block;
    ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
    pending = 0;
}
