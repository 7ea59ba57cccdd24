// Several tracks encoded at once, one thread and one TrackEncoder each, on one initialised plug-in,
// under the host's TrackLock: every file must be byte for byte the file of the same track encoded
// alone. Built with KORVANE_TSAN, ThreadSanitizer watches the plug-in and the machine meanwhile;
// helgrind (scripts/prove.sh) watches LAME, which ThreadSanitizer cannot see into.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "exports.h"
#include "sim/machine.h"
#include "support/audio.h"
#include "support/profile.h"
#include "support/run.h"
#include "track_lock.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct TrackCase {
    std::string name;
    double leftHz, rightHz;
    ProfileEntries profile;  // empty: the built-in profile 1
};

const std::vector<TrackCase> Tracks = {
    {"cbr", 440, 660, {{"BitRate", Long(192)}}},
    {"vbr", 300, 500, {{"Target", Long(1)}, {"Quality", Long(2)}}},
    {"built-in", 1000, 250, {}},
    {"mono", 220, 880, {{"Mono", Bool(1)}, {"Engine", Long(0)}}},
};

constexpr std::size_t BufferFrames = 10 * 588;

// Encodes one track into its file; waits at the latch first, so that the tracks overlap.
void Encode(const TrackCase &track, PrefsObject *profile, const std::string &path, std::latch *start)
{
    const std::vector<int16_t> samples = StereoSines(2.0, track.leftHz, track.rightHz);
    FILE *file = std::fopen(path.c_str(), "w+b");
    ASSERT_NE(file, nullptr);
    if (start != nullptr)
        start->arrive_and_wait();
    TrackEncoder *encoder = [&] {
        const auto lock = TrackLock::forStart();
        return profile != nullptr ? StartEncoding(file, uintptr_t{KENC_Profile}, reinterpret_cast<uintptr_t>(profile),
                                                  uintptr_t{KENC_Title}, reinterpret_cast<uintptr_t>(track.name.c_str()),
                                                  uintptr_t{TAG_DONE})
                                  : StartEncoding(file, uintptr_t{KENC_ProfileIndex}, uintptr_t{1}, uintptr_t{TAG_DONE});
    }();
    ASSERT_NE(encoder, nullptr);
    for (std::size_t at = 0; at < samples.size(); at += 2 * BufferFrames) {
        // Little-endian, as Korvane hands them over, on any processor.
        Bytes buffer = LittleEndian(std::span(samples).subspan(at, std::min(samples.size() - at, 2 * BufferFrames)));
        const auto lock = TrackLock::forEncoding();
        EXPECT_EQ(EncodeData(encoder, 0, buffer.data(), static_cast<LONG>(buffer.size())), TRUE);
    }
    const auto lock = TrackLock::forEncoding();
    EndEncoding(encoder);
    std::fclose(file);
}

}  // namespace

TEST(threads_test, tracks_encoded_at_once_equal_the_same_tracks_encoded_alone)
{
    sim::Machine machine;
    const EncoderInitData init = machine.initData();
    ASSERT_EQ(InitEncoder(&init), TRUE);
    std::vector<PrefsObject *> profiles;
    for (const TrackCase &track : Tracks)
        profiles.push_back(track.profile.empty() ? nullptr : NewProfile(machine, track.profile));

    TempDir dir;
    for (std::size_t i = 0; i < Tracks.size(); ++i)
        Encode(Tracks[i], profiles[i], dir.file(Tracks[i].name + "-alone.mp3"), nullptr);

    for (int round = 0; round < 3; ++round) {
        std::latch start(static_cast<std::ptrdiff_t>(Tracks.size()));
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < Tracks.size(); ++i)
            threads.emplace_back(Encode, std::cref(Tracks[i]), profiles[i], dir.file(Tracks[i].name + "-together.mp3"),
                                 &start);
        for (std::thread &thread : threads)
            thread.join();
        for (const TrackCase &track : Tracks) {
            SCOPED_TRACE(track.name + ", round " + std::to_string(round + 1));
            const Bytes alone = ReadFile(dir.file(track.name + "-alone.mp3"));
            EXPECT_GT(alone.size(), 10000u);
            EXPECT_EQ(ReadFile(dir.file(track.name + "-together.mp3")), alone);
        }
    }

    for (PrefsObject *profile : profiles)
        if (profile != nullptr)
            machine.freeDictionary(profile);
    ClearEncoder();
    EXPECT_EQ(machine.problems(), std::vector<std::string>{});
}
