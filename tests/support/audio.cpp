// Test signals, audio files written with libsndfile, MP3 files decoded with libmpg123.
#include "support/audio.h"

#include <mpg123.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <stdexcept>

// Both channels are computed from the frame's own time, not accumulated, so rounding errors do not
// build up over a long signal.
std::vector<int16_t> StereoSines(double seconds, double leftHz, double rightHz, int rate)
{
    // A fraction of a frame is dropped. 0.5 seconds at 44100 Hz gives 22050 frames, hence 44100
    // interleaved samples.
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<int16_t> samples(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        samples[2 * i] = static_cast<int16_t>(std::lround(10000 * std::sin(2 * std::numbers::pi * leftHz * t)));
        samples[2 * i + 1] = static_cast<int16_t>(std::lround(10000 * std::sin(2 * std::numbers::pi * rightHz * t)));
    }
    return samples;
}

void WriteAudio(const std::string &path, const std::vector<int16_t> &samples, int rate, int channels, int bits,
                int format)
{
    // Any width other than 8, 24 or 32 ends up as 16-bit.
    const int subtype = bits == 8 ? SF_FORMAT_PCM_U8 : bits == 24 ? SF_FORMAT_PCM_24
                                                   : bits == 32 ? SF_FORMAT_PCM_32 : SF_FORMAT_PCM_16;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = (format == 0 ? SF_FORMAT_WAV : format) | subtype;
    SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
    // No handle exists yet, so the message comes from libsndfile's global error state, which a
    // null handle selects.
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    // libsndfile counts frames here, not samples: 1000 stereo samples are 500 frames. Samples that
    // do not fill a last frame are left out, and channels must not be 0.
    const auto frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
    const sf_count_t written = sf_writef_short(file, samples.data(), frames);
    // Closed before the check, so a short write does not leak the handle when it throws.
    sf_close(file);
    if (written != frames)
        throw std::runtime_error("short write to " + path);
}

void WriteWav(const std::string &path, const std::vector<int16_t> &samples, int rate, int channels, int bits)
{
    WriteAudio(path, samples, rate, channels, bits, SF_FORMAT_WAV);
}

// Shifts make the byte order independent of the processor running the tests. The unsigned cast
// keeps the bit pattern: -2 becomes 0xFFFE and is stored as FE FF.
std::vector<uint8_t> LittleEndian(std::span<const int16_t> samples)
{
    std::vector<uint8_t> bytes(2 * samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto word = static_cast<uint16_t>(samples[i]);
        bytes[2 * i] = static_cast<uint8_t>(word & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(word >> 8);
    }
    return bytes;
}

void WriteRawLittleEndian(const std::string &path, const std::vector<int16_t> &samples)
{
    const std::vector<uint8_t> bytes = LittleEndian(samples);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

// Decodes frame by frame, which gives access to each frame's header data as well as its samples.
DecodedMp3 DecodeMp3(const std::string &path)
{
    int error = MPG123_OK;
    // The deleter frees the handle on the throwing paths too.
    std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> handle(mpg123_new(nullptr, &error), &mpg123_delete);
    if (!handle)
        throw std::runtime_error(std::string("mpg123_new: ") + mpg123_plain_strerror(error));
    mpg123_handle *mh = handle.get();
    const auto fail = [&](const std::string &what) {
        return std::runtime_error(what + " " + path + ": " + mpg123_strerror(mh));
    };
    // Gapless decoding reads LAME's delay and padding from the information frame.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    // Clears the accepted output formats, then allows 16-bit integers alone at each rate. The cast
    // to int16_t further down depends on this.
    mpg123_format_none(mh);
    const long *rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(mh, path.c_str()) != MPG123_OK)
        throw fail("cannot open");

    DecodedMp3 decoded;
    for (;;) {
        off_t frameNumber = 0;
        unsigned char *audio = nullptr;
        std::size_t bytes = 0;
        const int result = mpg123_decode_frame(mh, &frameNumber, &audio, &bytes);
        if (result == MPG123_DONE)
            break;
        // Announces a format and carries no audio. If the format changes midway, the last rate and
        // channel count win while samples keep being appended.
        if (result == MPG123_NEW_FORMAT) {
            int encoding = 0;
            mpg123_getformat(mh, &decoded.rate, &decoded.channels, &encoding);
            continue;
        }
        if (result != MPG123_OK)
            throw fail("cannot decode");
        mpg123_frameinfo2 info{};
        mpg123_info2(mh, &info);
        // An empty list marks the first frame, so the bitrate must be pushed after this test.
        if (decoded.frameBitrates.empty()) {
            decoded.vbr = info.vbr;
            decoded.abrRate = info.abr_rate;
            decoded.mode = info.mode;
        }
        decoded.frameBitrates.push_back(info.bitrate);
        const auto *samples = reinterpret_cast<const int16_t *>(audio);
        // bytes counts both channels: 4608 bytes are 2304 samples, or 1152 stereo frames.
        decoded.samples.insert(decoded.samples.end(), samples, samples + bytes / sizeof(int16_t));
    }
    mpg123_close(mh);
    return decoded;
}

// An empty file gives an empty vector; only a failure to open throws.
std::vector<uint8_t> ReadFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Compares position by position over the shorter length without aligning the signals, so a shift
// between them counts as noise. A single sample of 1000 decoded as 990 gives 10 * log10(1000000 /
// 100) = 40 dB.
double SignalToNoise(const std::vector<int16_t> &original, const std::vector<int16_t> &decoded)
{
    double signal = 0, noise = 0;
    for (std::size_t i = 0; i < std::min(original.size(), decoded.size()); ++i) {
        signal += static_cast<double>(original[i]) * original[i];
        const double difference = static_cast<double>(original[i]) - decoded[i];
        noise += difference * difference;
    }
    // The floor of 1.0 keeps the ratio finite for identical signals, where the noise is 0.
    return 10 * std::log10(signal / std::max(noise, 1.0));
}
