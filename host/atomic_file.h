// A file that appears under its name only when it is complete.
#pragma once

#include <cstdio>
#include <string>

// Written as a temporary file ".NAME.XXXXXX" in the same directory and renamed over NAME by
// commit(). Until then a failure, the owner's end, or SIGINT, SIGTERM or SIGHUP removes the
// temporary file, so NAME is either untouched or complete. One at a time per process.
class AtomicFile {
public:
    // Creates the temporary file, open for reading and writing; throws HostError.
    explicit AtomicFile(std::string path);
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;
    AtomicFile(AtomicFile &&) = delete;
    AtomicFile &operator=(AtomicFile &&) = delete;
    ~AtomicFile();

    std::FILE *stream() const { return stream_; }
    const std::string &temporaryPath() const { return temporaryPath_; }

    // Flushes, syncs and closes the temporary file and renames it to the path; throws HostError,
    // and then the temporary file is gone.
    void commit();

private:
    void discard() noexcept;

    std::string path_;
    std::string temporaryPath_;
    std::FILE *stream_ = nullptr;
};
