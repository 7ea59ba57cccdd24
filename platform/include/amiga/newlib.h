// The C library behind the host's C-library interface.
#pragma once

#include <cstdio>

#include "amiga/exec.h"

class NewlibIFace : public Interface {
public:
    // Writes count items of size bytes each to the stream; returns the number of whole items
    // written, fewer than count on an error.
    virtual size_t fwrite(const void *data, size_t size, size_t count, FILE *stream) = 0;
    // The first place where word occurs in text, or NULL when it does not; an empty word is found
    // at the start. Both are terminated texts.
    virtual char *strstr(const char *text, const char *word) = 0;
    // The number of bytes before the terminating zero.
    virtual size_t strlen(const char *text) = 0;

protected:
    ~NewlibIFace() = default;
};
