// The C library behind the host's C-library interface.
#pragma once

#include <cstdio>

#include "amiga/exec.h"

class NewlibIFace : public Interface {
public:
    virtual size_t fwrite(const void *data, size_t size, size_t count, FILE *stream) = 0;
    virtual char *strstr(const char *text, const char *word) = 0;
    virtual size_t strlen(const char *text) = 0;

protected:
    ~NewlibIFace() = default;
};
