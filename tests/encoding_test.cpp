// EncodeData and EndEncoding: what reaches LAME and the file, the per-call limit, short writes, the
// rewritten information frame, the ID3 version 1 tag, and the file against LAME's own.
#include <bit>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <numbers>
#include <optional>
#include <random>

#include <lame/lame.h>
#include <mpg123.h>

#include "lame_trace.h"
#include "support/audio.h"
#include "support/run.h"
#include "track_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int Rate = 44100;
const char Comment[] = "Ripped&encoded by Korvane";

// A sine pair of whole seconds, 440 Hz on the left and 660 Hz on the right.
std::vector<int16_t> SinePair(int seconds)
{
    return StereoSines(seconds, 440, 660, Rate);
}

size_t Frames(const std::vector<int16_t> &samples)
{
    return samples.size() / 2;
}

// Full-scale white noise: the most bits LAME can be made to spend.
std::vector<int16_t> Noise(size_t frames)
{
    std::mt19937 random(20171206);
    std::vector<int16_t> samples(2 * frames);
    for (int16_t &sample : samples)
        sample = static_cast<int16_t>(random() >> 16);
    return samples;
}

// What EncodeData leaves in a buffer: its first frames in the processor's order, the rest as it was.
Bytes AfterConversion(Bytes bytes, size_t frames)
{
    if constexpr (std::endian::native == std::endian::big)
        for (size_t i = 0; i < 2 * frames; ++i)
            std::swap(bytes[2 * i], bytes[2 * i + 1]);
    return bytes;
}

// The byte counts of the fwrite lines of a trace, as written.
size_t BytesWritten(const std::vector<std::string> &fwrites)
{
    size_t total = 0;
    for (const std::string &line : fwrites)
        total += std::stoul(line.substr(line.rfind("-> ") + 3));
    return total;
}

bool SameRecord(const TrackEncoder &a, const TrackEncoder &b)
{
    return a.lameFlags == b.lameFlags && a.mp3Buffer == b.mp3Buffer && a.outFile == b.outFile;
}

class EncodingTest : public InitialisedPluginTest {
protected:
    void TearDown() override
    {
        if (out != nullptr)
            std::fclose(out);
        InitialisedPluginTest::TearDown();
    }

    // A track into a new file at path, opened with this mode; a profile dictionary with the entries
    // goes first in the tag list when there are any.
    TrackEncoder *Start(std::vector<uintptr_t> words, const ProfileEntries &profile = {}, const char *mode = "w+b")
    {
        if (!profile.empty())
            words.insert(words.begin(), {KENC_Profile, Word(newProfile(profile))});
        out = std::fopen(path.c_str(), mode);
        if (out == nullptr) {
            ADD_FAILURE() << "cannot open " << path;
            return nullptr;
        }
        return StartEncodingWith(out, words);
    }

    // The whole track in calls of chunkFrames frames, ended; the file's bytes.
    Bytes Encode(const std::vector<uintptr_t> &words, const ProfileEntries &profile, const std::vector<int16_t> &samples,
                 size_t chunkFrames = 588 * 10)
    {
        TrackEncoder *track = Start(words, profile);
        if (track == nullptr) {
            ADD_FAILURE() << "StartEncoding failed";
            return {};
        }
        Bytes buffer = LittleEndian(samples);
        for (size_t at = 0; at < buffer.size(); at += 4 * chunkFrames) {
            const size_t count = std::min(4 * chunkFrames, buffer.size() - at);
            EXPECT_EQ(EncodeData(track, 0, buffer.data() + at, static_cast<LONG>(count)), TRUE);
        }
        EndEncoding(track);
        std::fclose(out);
        out = nullptr;
        return ReadFile(path);
    }

    TempDir directory;
    const std::string path = directory.file("track.mp3");
    FILE *out = nullptr;
};

// ---- EncodeData: what reaches LAME and the file

TEST_F(EncodingTest, negative_count_touches_nothing)
{
    TrackEncoder *track = Start({});
    ASSERT_NE(track, nullptr);
    const Bytes original(64, 0x5A);
    for (const LONG count : {LONG{-1}, LONG{-4}, LONG{-64}, std::numeric_limits<LONG>::min()}) {
        SCOPED_TRACE(count);
        Lame().calls.clear();
        Bytes buffer = original;
        EXPECT_EQ(EncodeData(track, 0, buffer.data(), count), FALSE);
        EXPECT_EQ(buffer, original);
        EXPECT_EQ(Lame().calls, std::vector<std::string>{});
    }
    EXPECT_EQ(traceOf({"fwrite"}), std::vector<std::string>{});
    EXPECT_EQ(std::ftell(out), 0);
    EndEncoding(track);
}

// Whole stereo frames only: the 1 to 3 bytes of a partial frame are neither converted nor encoded.
TEST_F(EncodingTest, encodes_whole_frames_and_leaves_the_rest)
{
    TrackEncoder *track = Start({});
    ASSERT_NE(track, nullptr);
    const Bytes original = LittleEndian(SinePair(1));
    struct Row {
        LONG bytes;
        int frames;
    };
    for (const Row row : {Row{0, 0}, Row{1, 0}, Row{2, 0}, Row{3, 0}, Row{4000, 1000}, Row{4001, 1000},
                          Row{4002, 1000}, Row{4003, 1000}}) {
        SCOPED_TRACE(row.bytes);
        Lame().calls.clear();
        machine.clearTrace();
        const long before = std::ftell(out);
        Bytes buffer = original;

        EXPECT_EQ(EncodeData(track, 0, buffer.data(), row.bytes), TRUE);
        EXPECT_EQ(buffer, AfterConversion(original, static_cast<size_t>(row.frames)));
        ASSERT_EQ(Lame().calls.size(), 1u);
        const std::string call = Lame().calls[0];
        EXPECT_TRUE(call.starts_with("lame_encode_buffer_interleaved(" + std::to_string(row.frames) + ", 524288) -> "))
            << call;
        const long produced = std::stol(call.substr(call.rfind("-> ") + 3));
        EXPECT_EQ(std::ftell(out) - before, produced);
        if (row.frames == 0) {
            EXPECT_EQ(produced, 0);
        }
    }
    EndEncoding(track);
}

// LAME's worst case for one call is 1.25 bytes a frame and 7200 more: 413,670 frames still fit the
// buffer at the highest bit rate; a call far past that cannot, and nothing of it is written.
TEST_F(EncodingTest, per_call_limit)
{
    TrackEncoder *track = Start({}, {{"BitRate", Long(320)}});
    ASSERT_NE(track, nullptr);
    const TrackEncoder before = *track;

    Bytes inside = LittleEndian(Noise(413670));
    EXPECT_EQ(EncodeData(track, 0, inside.data(), static_cast<LONG>(inside.size())), TRUE);
    ASSERT_TRUE(Lame().calls.back().starts_with("lame_encode_buffer_interleaved(413670, 524288) -> "))
        << Lame().calls.back();
    const long afterInside = std::ftell(out);
    EXPECT_GT(afterInside, 300000);  // 320 kbps of noise: the bits were spent
    EXPECT_EQ(BytesWritten(traceOf({"fwrite"})), static_cast<size_t>(afterInside));

    machine.clearTrace();
    Bytes past = LittleEndian(Noise(1000000));
    EXPECT_EQ(EncodeData(track, 0, past.data(), static_cast<LONG>(past.size())), FALSE);
    EXPECT_EQ(Lame().calls.back(), "lame_encode_buffer_interleaved(1000000, 524288) -> -1");
    EXPECT_EQ(traceOf({"fwrite"}), std::vector<std::string>{});
    EXPECT_EQ(std::ftell(out), afterInside);
    EXPECT_TRUE(SameRecord(*track, before));

    // LAME 3.100 cannot take more samples after such a failure (it asserts or crashes); the
    // track can still be ended.
    EndEncoding(track);
}

TEST_F(EncodingTest, write_one_byte_short_is_false)
{
    TrackEncoder *track = Start({});
    ASSERT_NE(track, nullptr);
    const TrackEncoder before = *track;
    machine.faults().failCall("fwrite", 1);
    Bytes buffer = LittleEndian(SinePair(1));

    EXPECT_EQ(EncodeData(track, 0, buffer.data(), static_cast<LONG>(buffer.size())), FALSE);
    const std::string call = Lame().calls.back();
    const size_t produced = std::stoul(call.substr(call.rfind("-> ") + 3));
    ASSERT_GT(produced, 0u);
    EXPECT_EQ(traceOf({"fwrite"}), std::vector<std::string>{"fwrite(mem#2, 1, " + std::to_string(produced) + ") -> " +
                                                            std::to_string(produced - 1)});
    EXPECT_EQ(std::ftell(out), static_cast<long>(produced - 1));  // what was written stays
    EXPECT_TRUE(SameRecord(*track, before));

    buffer = LittleEndian(SinePair(1));
    EXPECT_EQ(EncodeData(track, 0, buffer.data(), static_cast<LONG>(buffer.size())), TRUE);
    EndEncoding(track);
}

// ---- EndEncoding: the flush and the information frame

// MPEG-1 layer III information frame of a stereo stream: "Info" (constant) or "Xing" after the
// 4-byte header and 32 bytes of side information, LAME's tag 120 bytes later.
constexpr size_t InfoTagOffset = 36;
constexpr size_t LameTagOffset = InfoTagOffset + 120;

uint32_t BigEndianWord(const Bytes &bytes, size_t at)
{
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

std::string TextAt(const Bytes &bytes, size_t at, size_t length)
{
    if (bytes.size() < at + length)
        return {};
    return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + length));
}

TEST_F(EncodingTest, end_without_samples_flushes_and_rewrites_the_information_frame)
{
    TrackEncoder *track = Start({});
    ASSERT_NE(track, nullptr);
    Lame().calls.clear();
    EndEncoding(track);

    ASSERT_EQ(Lame().calls.size(), 3u);
    const std::string flush = Lame().calls[0];
    ASSERT_TRUE(flush.starts_with("lame_encode_flush(524288) -> ")) << flush;
    const size_t flushed = std::stoul(flush.substr(flush.rfind("-> ") + 3));
    EXPECT_EQ(Lame().calls[1], "lame_mp3_tags_fid()");
    EXPECT_EQ(Lame().calls[2], "lame_close()");
    EXPECT_EQ(traceOf({"fwrite", "FreeVec"}),
              (std::vector<std::string>{"fwrite(mem#2, 1, " + std::to_string(flushed) + ") -> " +
                                            std::to_string(flushed),
                                        "FreeVec(mem#2)", "FreeVec(mem#1)"}));
    std::fclose(out);
    out = nullptr;

    const Bytes file = ReadFile(path);
    ASSERT_EQ(file.size(), flushed);
    EXPECT_EQ(TextAt(file, InfoTagOffset, 4), "Info");
    EXPECT_EQ(TextAt(file, LameTagOffset, 9), "LAME3.100");
    // The totals: the stream's size without its ID3 version 1 tag.
    EXPECT_EQ(BigEndianWord(file, InfoTagOffset + 4) & 3u, 3u);
    EXPECT_EQ(BigEndianWord(file, InfoTagOffset + 12), file.size() - 128);
}

// Without reading access LAME cannot rewrite its frame: every byte still arrives, the frame keeps
// what LAME first emitted, and the complaint goes to the silent report function.
TEST_F(EncodingTest, write_only_file_gets_every_byte_and_the_first_information_frame)
{
    const std::vector<int16_t> samples = SinePair(2);
    const Bytes rewritten = Encode({}, {}, samples, Frames(samples));

    Lame() = LameTrace{};
    machine.clearTrace();
    TrackEncoder *track = Start({}, {}, "wb");
    ASSERT_NE(track, nullptr);
    Bytes buffer = LittleEndian(samples);
    ASSERT_EQ(EncodeData(track, 0, buffer.data(), static_cast<LONG>(buffer.size())), TRUE);
    const Bytes first(track->mp3Buffer, track->mp3Buffer + std::ftell(out));
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    EndEncoding(track);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Lame().calls.back(), "lame_close()");
    const size_t written = BytesWritten(traceOf({"fwrite"}));
    std::fclose(out);
    out = nullptr;

    const Bytes file = ReadFile(path);
    EXPECT_EQ(file.size(), written);
    ASSERT_EQ(file.size(), rewritten.size());
    ASSERT_GE(first.size(), LameTagOffset + 9);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), file.begin()));
    EXPECT_NE(TextAt(file, InfoTagOffset, 4), "Info");
    EXPECT_EQ(TextAt(rewritten, InfoTagOffset, 4), "Info");
    // Only the information frame differs from the file LAME could rewrite.
    const size_t frameLength = 522;  // 160 kbps at 44100 Hz, unpadded
    EXPECT_FALSE(std::equal(file.begin(), file.begin() + frameLength, rewritten.begin()));
    EXPECT_TRUE(std::equal(file.begin() + frameLength, file.end(), rewritten.begin() + frameLength));
}

// ---- The file's tail: LAME's ID3 version 1 tag, and never a version 2 tag at the start

Bytes Id3v1(const std::string &title, const std::string &artist, const std::string &album, const std::string &year,
            int track, int genre)
{
    Bytes tag(128, 0);
    const auto put = [&](size_t at, const std::string &text, size_t width) {
        std::copy_n(text.begin(), std::min(text.size(), width), tag.begin() + static_cast<long>(at));
    };
    put(0, "TAG", 3);
    put(3, title, 30);
    put(33, artist, 30);
    put(63, album, 30);
    put(93, year, 4);
    put(97, Comment, track != 0 ? 28 : 30);
    if (track != 0)
        tag[126] = static_cast<uint8_t>(track);
    tag[127] = static_cast<uint8_t>(genre);
    return tag;
}

const char LongTitle[] = "A Title Much Longer Than Thirty Characters";

struct TailCase {
    const char *name;
    std::vector<uintptr_t> words;
    ProfileEntries profile;
    std::optional<Bytes> tag;  // nullopt: the file ends with its last audio frame
};

void PrintTo(const TailCase &c, std::ostream *os)
{
    *os << c.name;
}

const TailCase TailCases[] = {
    {"no_texts", {}, {}, Id3v1("", "", "", "", 0, 0)},
    {"every_text",
     {KENC_Title, Word("Song"), KENC_Artist, Word("Band"), KENC_Album, Word("Record"), KENC_Year, Word("1999"),
      KENC_Track, Word("7"), KENC_Genre, Word("Rock")},
     {},
     Id3v1("Song", "Band", "Record", "1999", 7, 17)},
    {"genre_number", {KENC_Genre, Word("80")}, {}, Id3v1("", "", "", "", 0, 80)},
    {"genre_refused", {KENC_Genre, Word("300")}, {}, Id3v1("", "", "", "", 0, 0)},
    {"long_title_cut", {KENC_Title, Word(LongTitle)}, {}, Id3v1(LongTitle, "", "", "", 0, 0)},
    {"profile_index", {KENC_ProfileIndex, 0, KENC_Artist, Word("Band")}, {}, Id3v1("", "Band", "", "", 0, 0)},
    {"write_metadata_off", {KENC_Title, Word("Song")}, {{"WriteMetadata", Bool(0)}}, std::nullopt},
};

class FileTailTest : public EncodingTest, public ::testing::WithParamInterface<TailCase> {};

TEST_P(FileTailTest, ends_with_the_id3v1_tag_when_metadata_is_on)
{
    const TailCase &c = GetParam();
    const Bytes file = Encode(c.words, c.profile, SinePair(1));
    ASSERT_GT(file.size(), 1000u);
    EXPECT_NE(TextAt(file, 0, 3), "ID3");
    const Bytes tail(file.end() - 128, file.end());
    if (c.tag) {
        EXPECT_EQ(tail, *c.tag);
        EXPECT_EQ(BigEndianWord(file, InfoTagOffset + 12), file.size() - 128);
    } else {
        EXPECT_NE(TextAt(tail, 0, 3), "TAG");
        EXPECT_EQ(BigEndianWord(file, InfoTagOffset + 12), file.size());
    }
}

INSTANTIATE_TEST_SUITE_P(encoding_test, FileTailTest, ::testing::ValuesIn(TailCases), CaseName{});

// ---- Decoded by libmpg123: length, rate control, channels and sound

struct DecodeCase {
    const char *name;
    std::vector<uintptr_t> words;
    ProfileEntries profile;
    int channels;
    int vbr;   // mpg123_vbr: MPG123_CBR, MPG123_ABR or MPG123_VBR
    int kbps;  // every frame's rate (constant), the rate aimed at (average); 0 for variable
    long rate = Rate;  // LAME's default output rate for the bit rate
};

void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

const DecodeCase DecodeCases[] = {
    {"defaults", {}, {}, 2, MPG123_CBR, 160},
    {"cbr_320", {}, {{"BitRate", Long(320)}}, 2, MPG123_CBR, 320},
    {"index_0", {KENC_ProfileIndex, 0}, {}, 2, MPG123_ABR, 96, 32000},
    {"index_1", {KENC_ProfileIndex, 1}, {}, 2, MPG123_ABR, 128},
    {"index_2", {KENC_ProfileIndex, 2}, {}, 2, MPG123_ABR, 160},
    {"index_3", {KENC_ProfileIndex, 3}, {}, 2, MPG123_ABR, 192},
    {"index_4", {KENC_ProfileIndex, 4}, {}, 2, MPG123_ABR, 160},
    {"cbr_false", {}, {{"CBR", Bool(0)}, {"BitRate", Long(224)}}, 2, MPG123_ABR, 224},
    {"target_1_fast", {}, {{"Target", Long(1)}}, 2, MPG123_VBR, 0},
    {"target_1_slow", {}, {{"Target", Long(1)}, {"FastVBR", Bool(0)}}, 2, MPG123_VBR, 0},
    {"mono", {}, {{"Mono", Bool(1)}}, 1, MPG123_CBR, 160},
};

class DecodeTest : public EncodingTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(DecodeTest, decodes_to_the_input_with_the_profiles_rate_and_channels)
{
    const DecodeCase &c = GetParam();
    const std::vector<int16_t> samples = SinePair(3);
    // Calls of odd sizes, as a buffer of any whole-frame count must do.
    Encode(c.words, c.profile, samples, 588 * 7 + 3);

    const DecodedMp3 decoded = DecodeMp3(path);
    ASSERT_EQ(decoded.rate, c.rate);
    ASSERT_EQ(decoded.channels, c.channels);
    // LAME's delay and padding removed exactly
    EXPECT_EQ(decoded.sampleFrames(), static_cast<size_t>(uint64_t{Frames(samples)} * c.rate / Rate));
    EXPECT_EQ(decoded.vbr, c.vbr);
    if (c.vbr == MPG123_CBR) {
        EXPECT_EQ(std::count(decoded.frameBitrates.begin(), decoded.frameBitrates.end(), c.kbps),
                  static_cast<long>(decoded.frameBitrates.size()));
    } else if (c.vbr == MPG123_ABR) {
        EXPECT_EQ(decoded.abrRate, c.kbps);
    }
    EXPECT_EQ(decoded.mode, c.channels == 1 ? MPG123_M_MONO : MPG123_M_JOINT);

    // The same signal at the stream's rate; LAME mixes the two input channels into the one of a
    // mono stream.
    const std::vector<int16_t> stereo = StereoSines(3, 440, 660, static_cast<int>(c.rate));
    std::vector<int16_t> expected = stereo;
    if (c.channels == 1) {
        expected.resize(Frames(stereo));
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = static_cast<int16_t>((stereo[2 * i] + stereo[2 * i + 1]) / 2);
    }
    EXPECT_GT(SignalToNoise(expected, decoded.samples), 20.0);
}

INSTANTIATE_TEST_SUITE_P(encoding_test, DecodeTest, ::testing::ValuesIn(DecodeCases), CaseName{});

// ---- The same track through LAME itself

struct LameSettings {
    const char *name;
    std::vector<uintptr_t> words;
    ProfileEntries profile;
    std::function<void(lame_t)> configure;  // before lame_init_params
    std::function<void(lame_t)> metadata;   // after it
};

void PrintTo(const LameSettings &c, std::ostream *os)
{
    *os << c.name;
}

const LameSettings SameAsLameCases[] = {
    {"defaults",
     {},
     {},
     [](lame_t lame) {
         lame_set_quality(lame, 5);
         lame_set_VBR(lame, vbr_off);
         lame_set_brate(lame, 160);
     },
     [](lame_t lame) { id3tag_set_comment(lame, Comment); }},
    {"index_1",
     {KENC_ProfileIndex, 1, KENC_Album, Word("Record"), KENC_Year, Word("2017")},
     {},
     [](lame_t lame) {
         lame_set_quality(lame, 5);
         lame_set_VBR(lame, vbr_abr);
         lame_set_VBR_mean_bitrate_kbps(lame, 128);
     },
     [](lame_t lame) {
         id3tag_set_album(lame, "Record");
         id3tag_set_year(lame, "2017");
         id3tag_set_comment(lame, Comment);
     }},
    {"fast_vbr_mono_high",
     {KENC_Title, Word("Song"), KENC_Genre, Word("Rock")},
     {{"Target", Long(1)}, {"Quality", Long(2)}, {"Mono", Bool(1)},
      {"Engine", Long(2)}},
     [](lame_t lame) {
         lame_set_quality(lame, 2);
         lame_set_mode(lame, MONO);
         lame_set_VBR(lame, vbr_mtrh);
         lame_set_VBR_q(lame, 2);
     },
     [](lame_t lame) {
         id3tag_set_genre(lame, "Rock");
         id3tag_set_title(lame, "Song");
         id3tag_set_comment(lame, Comment);
     }},
    {"slow_vbr_fast_engine_no_metadata",
     {KENC_Title, Word("Song")},
     {{"Target", Long(1)}, {"FastVBR", Bool(0)}, {"Engine", Long(0)},
      {"WriteMetadata", Bool(0)}},
     [](lame_t lame) {
         lame_set_quality(lame, 7);
         lame_set_VBR(lame, vbr_rh);
         lame_set_VBR_q(lame, 4);
     },
     [](lame_t) {}},
};

class SameAsLameTest : public EncodingTest, public ::testing::WithParamInterface<LameSettings> {};

// Calls of whole sectors, then one with 2 bytes of a partial frame that LAME must never see.
TEST_P(SameAsLameTest, file_equals_lames_own_byte_for_byte)
{
    const LameSettings &c = GetParam();
    const std::vector<int16_t> samples = SinePair(4);
    const size_t second = 588 * 75;
    const std::vector<size_t> chunks = {second, second, second, Frames(samples) - 3 * second};

    TrackEncoder *track = Start(c.words, c.profile);
    ASSERT_NE(track, nullptr);
    Bytes buffer = LittleEndian(samples);
    buffer.resize(buffer.size() + 2, 0x5A);
    size_t at = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
        const size_t bytes = 4 * chunks[i] + (i + 1 == chunks.size() ? 2 : 0);
        ASSERT_EQ(EncodeData(track, 0, buffer.data() + at, static_cast<LONG>(bytes)), TRUE);
        at += bytes;
    }
    EndEncoding(track);
    std::fclose(out);
    out = nullptr;
    const Bytes plugin = ReadFile(path);

    const std::string lamePath = directory.file("lame.mp3");
    FILE *file = std::fopen(lamePath.c_str(), "w+b");
    ASSERT_NE(file, nullptr);
    lame_t lame = lame_init();
    c.configure(lame);
    ASSERT_EQ(lame_init_params(lame), 0);
    c.metadata(lame);
    std::vector<unsigned char> mp3(MP3_BUFFER_SIZE);
    std::vector<int16_t> pcm = samples;
    at = 0;
    for (const size_t frames : chunks) {
        const int n = lame_encode_buffer_interleaved(lame, pcm.data() + 2 * at, static_cast<int>(frames), mp3.data(),
                                                     static_cast<int>(mp3.size()));
        ASSERT_GE(n, 0);
        std::fwrite(mp3.data(), 1, static_cast<size_t>(n), file);
        at += frames;
    }
    const int n = lame_encode_flush(lame, mp3.data(), static_cast<int>(mp3.size()));
    ASSERT_GE(n, 0);
    std::fwrite(mp3.data(), 1, static_cast<size_t>(n), file);
    lame_mp3_tags_fid(lame, file);
    lame_close(lame);
    std::fclose(file);
    const Bytes reference = ReadFile(lamePath);

    ASSERT_GT(reference.size(), 10000u);
    EXPECT_EQ(plugin.size(), reference.size());
    EXPECT_TRUE(plugin == reference);
}

INSTANTIATE_TEST_SUITE_P(encoding_test, SameAsLameTest, ::testing::ValuesIn(SameAsLameCases), CaseName{});

}  // namespace
