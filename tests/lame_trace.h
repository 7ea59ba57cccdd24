// The LAME calls that the plug-in makes, seen through the linker's --wrap (see LAME_TRACE_WRAPS in
// CMakeLists.txt), and the plug-in started on a simulated machine for the tests that watch them.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "exports.h"
#include "sim/machine.h"
#include "support/cases.h"
#include "support/profile.h"

struct LameTrace {
    // One line per call, e.g. "lame_set_VBR(4)", "id3tag_set_title(\"Song\")",
    // "lame_encode_buffer_interleaved(1000, 524288) -> 417".
    std::vector<std::string> calls;
    // What lame_set_errorf, lame_set_debugf and lame_set_msgf were given, in that order.
    std::vector<void (*)(const char *, va_list)> reportFunctions;
    // Failure switches: lame_init returns NULL; lame_init_params returns -1 without accepting anything.
    bool failInit = false;
    bool failInitParams = false;
};

LameTrace &Lame();

// StartEncoding called as Korvane calls it, with these (tag, data) words and TAG_DONE after them.
TrackEncoder *StartEncodingWith(FILE *file, const std::vector<uintptr_t> &words);

inline uintptr_t Word(const void *pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

// The plug-in initialised on a fresh machine; cleared afterwards, with nothing left outstanding.
class InitialisedPluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Lame() = LameTrace{};
        const EncoderInitData init = machine.initData();
        ASSERT_EQ(InitEncoder(&init), TRUE);
        machine.clearTrace();
    }

    void TearDown() override
    {
        ClearEncoder();
        EXPECT_EQ(machine.problems(), std::vector<std::string>{});
    }

    // A new profile dictionary of the machine, holding the entries.
    PrefsObject *newProfile(const ProfileEntries &entries) { return NewProfile(machine, entries); }

    // The machine's trace lines that begin with one of the call names.
    std::vector<std::string> traceOf(const std::vector<std::string> &callNames) const
    {
        std::vector<std::string> lines;
        for (const std::string &line : machine.trace())
            for (const std::string &name : callNames)
                if (line.starts_with(name + "("))
                    lines.push_back(line);
        return lines;
    }

    sim::Machine machine;
};
