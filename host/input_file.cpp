// Telling a file to read from a directory or a device.
#include "input_file.h"

#include <sys/stat.h>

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
