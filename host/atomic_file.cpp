// The temporary file behind AtomicFile, and the signal handler that removes it.
#include "atomic_file.h"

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

constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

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
    for (int signal : CleanupSignals) {
        struct sigaction previous {};
        // A signal that our parent told us to ignore stays ignored.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
    installed = true;
}

// Keeps the cleanup signals out while the pending path changes.
class SignalBlock {
public:
    SignalBlock()
    {
        sigset_t signals;
        sigemptyset(&signals);
        for (int signal : CleanupSignals)
            sigaddset(&signals, signal);
        ::pthread_sigmask(SIG_BLOCK, &signals, &previous_);
    }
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

// The mode that NAME keeps: an existing file's own, else the usual one for a new file.
mode_t ModeFor(const std::string &path)
{
    struct stat existing;
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    return CreationMode();
}

// A name that is a symbolic link is written through: the file it names is replaced, the link stays.
std::string WrittenPath(std::string path)
{
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
        if (!error)
            return resolved.string();
    }
    return path;
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(WrittenPath(std::move(path)))
{
    const std::filesystem::path target(path_);
    const std::string directory = target.has_parent_path() ? target.parent_path().string() : ".";
    const std::string pattern = directory + "/." + target.filename().string() + ".XXXXXX";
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
    // mkstemp makes the file private; the finished file keeps the permissions the old one had.
    ::fchmod(fd, ModeFor(path_));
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
