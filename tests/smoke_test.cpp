/*
 * Drives the plug-in once from InitEncoder through a single encoded buffer to ClearEncoder on a
 * simulated machine, and expects some output and no recorded problems.
 */
#include <gtest/gtest.h>

#include <vector>

#include "exports.h"
#include "machine.h"

TEST(smoke_test, encodes_a_second_of_silence)
{
    sim::Machine machine;
    const EncoderInitData init = machine.initData();
    ASSERT_EQ(InitEncoder(&init), TRUE);
    FILE *out = std::tmpfile();
    TrackEncoder *track = StartEncoding(out, uintptr_t{TAG_DONE});
    ASSERT_NE(track, nullptr);
    // 44100 frames of two 16-bit samples, 176400 zero bytes.
    std::vector<uint8_t> samples(44100 * 4);
    EXPECT_EQ(EncodeData(track, 0, samples.data(), static_cast<LONG>(samples.size())), TRUE);
    EndEncoding(track);
    EXPECT_GT(std::ftell(out), 0);
    std::fclose(out);
    ClearEncoder();
    EXPECT_EQ(machine.problems(), std::vector<std::string>{});
}
