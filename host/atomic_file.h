// A file that appears under its name only when it is complete.
#pragma once

#include <cstdio>
#include <string>

// The file that writing NAME replaces: NAME itself, or the file that its symbolic link names,
// through a chain of links, whether that file is there yet or not. Throws HostError for a loop.
std::string WrittenPath(const std::string &name);

// ".NAME" followed by the suffix, in NAME's directory. A long NAME is cut at a character, so that
// the whole is no longer than the directory allows a name to be; a NAME that is too long itself is
// left to the system to refuse.
std::string HiddenBeside(const std::string &path, const std::string &suffix);

// Written as a temporary file ".NAME.XXXXXX" in the same directory (NAME cut short at a character
// when the whole would be too long a name) and renamed over NAME by commit(). An existing NAME that
// the user may not write is refused; otherwise the new file keeps its mode, and its owner and group
// as far as the process may set them. A NAME that is a symbolic link is written through: the file
// it names, there or not yet, is replaced and the link stays. Until commit() a failure, the owner's
// end, or a signal whose default action ends the process removes the temporary file, so NAME is
// either untouched or complete. One at a time per process.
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
