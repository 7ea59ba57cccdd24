// The plug-in on a fresh machine for a fuzz target, and the output file of its tracks.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

#include "exports.h"
#include "fuzz_input.h"
#include "sim/machine.h"

// The plug-in initialised on a fresh machine; cleared at the end, when nothing may be left open.
class FuzzPlugin {
public:
    FuzzPlugin()
    {
        const EncoderInitData init = machine.initData();
        if (InitEncoder(&init) != TRUE)
            FuzzFailure("InitEncoder refused the default machine");
    }
    FuzzPlugin(const FuzzPlugin &) = delete;
    FuzzPlugin &operator=(const FuzzPlugin &) = delete;
    ~FuzzPlugin()
    {
        ClearEncoder();
        for (const std::string &problem : machine.problems())
            FuzzFailure("the machine reports: " + problem);
    }

    sim::Machine machine;
};

// One output file for the whole run, emptied for every input.
inline FILE *EmptyOutputFile()
{
    static FILE *file = std::tmpfile();
    if (file == nullptr || std::fflush(file) != 0 || ::ftruncate(::fileno(file), 0) != 0)
        FuzzFailure("no temporary output file");
    std::rewind(file);
    return file;
}
