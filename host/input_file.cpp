// Telling a file to read from a directory or a device, and reading a small file whole.
#include "input_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "failure.h"

const char *KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a file of another kind";
}

std::string WhyUnreadable(mode_t mode, Pipes pipes)
{
    if (S_ISREG(mode) || (pipes == Pipes::Taken && S_ISFIFO(mode)))
        return "";
    return std::string("it is ").append(KindOf(mode)).append(pipes == Pipes::Taken ? ", not a regular file or a pipe"
                                                                                   : ", not a regular file");
}

std::string ReadWholeFile(const std::string &what, const std::string &path, Pipes pipes)
{
    const std::string failure = std::string("cannot read the ").append(what).append(" ").append(path).append(": ");
    // Looked at before it is opened: a directory reads as an error, a device may never end, and
    // opening a pipe waits for its writer.
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        throw HostError(failure + std::strerror(errno));
    if (const std::string why = WhyUnreadable(status.st_mode, pipes); !why.empty())
        throw HostError(failure + why);
    const auto close = [](std::FILE *open) { std::fclose(open); };
    const std::unique_ptr<std::FILE, decltype(close)> file(std::fopen(path.c_str(), "rb"), close);
    if (file == nullptr)
        throw HostError(failure + std::strerror(errno));
    std::string text;
    char chunk[16384];
    while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get()))
        text.append(chunk, got);
    if (std::ferror(file.get()))
        throw HostError(failure + std::strerror(errno));
    return text;
}
