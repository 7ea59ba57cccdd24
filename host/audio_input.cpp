// Opening and checking the input, and turning its samples into Korvane's little-endian buffer.
#include "audio_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "failure.h"
#include "input_file.h"

namespace {

// Words for the rejection message that Open throws. The common formats get a bit width from the
// switch; for the others libsndfile is asked.
std::string DescribeSampleFormat(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8: return "8-bit";
    case SF_FORMAT_PCM_16: return "16-bit";
    case SF_FORMAT_PCM_24: return "24-bit";
    case SF_FORMAT_PCM_32: return "32-bit";
    case SF_FORMAT_FLOAT: return "32-bit float";
    case SF_FORMAT_DOUBLE: return "64-bit float";
    default: break;
    }
    // This query is about the library, not about an open file, so it takes a null handle. It can
    // fail for a subtype the library doesn't list, and then the fixed text below is used.
    SF_FORMAT_INFO info{};
    info.format = format & SF_FORMAT_SUBMASK;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name != nullptr)
        return info.name;
    return "an unknown sample format";
}

// Takes the length from the size of the chunk that holds the samples. The division assumes frames
// of FrameBytes bytes, so the result means something only for 16-bit stereo.
std::optional<int64_t> HeaderFrames(SNDFILE *file, int format)
{
    const int container = format & SF_FORMAT_TYPEMASK;
    const bool aiff = container == SF_FORMAT_AIFF;
    if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX && !aiff)
        return std::nullopt;
    SF_CHUNK_INFO chunk{};
    // Chunk ids are four bytes without a terminator, hence memcpy and the explicit id_size.
    std::memcpy(chunk.id, aiff ? "SSND" : "data", 4);
    chunk.id_size = 4;
    SF_CHUNK_ITERATOR *found = sf_get_chunk_iterator(file, &chunk);
    if (found == nullptr || sf_get_chunk_size(found, &chunk) != SF_ERR_NO_ERROR)
        return std::nullopt;
    // An AIFF's samples follow two words, offset and block size. A stream written before its
    // length was known gives 0xFFFFFFFF.
    const unsigned before = aiff ? 8 : 0;
    // The second test also keeps the unsigned subtraction below from wrapping round.
    if (chunk.datalen == 0xFFFFFFFF || chunk.datalen < before)
        return std::nullopt;
    // An AIFF chunk of 176408 bytes gives (176408 - 8) / 4 = 44100 frames, one second.
    return (chunk.datalen - before) / AudioInput::FrameBytes;
}

}  // namespace

AudioInput AudioInput::Open(const std::string &path, bool raw)
{
    // libsndfile would read a device as an empty file. Standard input may also be a socket.
    struct stat status;
    const bool standardInput = path == "-";
    // When stat itself fails, nothing is thrown here; sf_open below then fails too and gives the
    // reason.
    if ((standardInput ? ::fstat(STDIN_FILENO, &status) : ::stat(path.c_str(), &status)) == 0 &&
        !(standardInput && S_ISSOCK(status.st_mode)))
        if (const std::string why = WhyUnreadable(status.st_mode, Pipes::Taken); !why.empty())
            throw HostError("cannot read " + path + ": " + why);
    SF_INFO info{};
    // Headerless samples can't describe themselves, so libsndfile must be told the format before
    // opening. Otherwise info stays zeroed and the library fills it in.
    if (raw) {
        info.samplerate = SampleRate;
        info.channels = Channels;
        info.format = SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
    }
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        throw HostError("cannot read " + path + ": " + sf_strerror(nullptr));
    // From here on input owns the handle, so its destructor closes the file when a check below
    // throws.
    AudioInput input(file, path, info.frames);
    if (info.samplerate != SampleRate || info.channels != Channels ||
        (info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_PCM_16)
        throw HostError(path + ": " + std::to_string(info.samplerate) + " Hz, " + std::to_string(info.channels) +
                        (info.channels == 1 ? " channel, " : " channels, ") + DescribeSampleFormat(info.format) +
                        "; korvane needs CD audio: 44100 Hz, 2 channels, 16-bit");
    // A pipe's length shows only once it is read.
    if (info.seekable != 0 && info.frames == 0)
        throw HostError(path + " holds no audio");
    input.headerFrames_ = HeaderFrames(file, info.format);
    return input;
}

// Leaves null in the other object, so that its destructor doesn't close the handle a second time.
AudioInput::AudioInput(AudioInput &&other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      path_(std::move(other.path_)),
      frames_(other.frames_),
      headerFrames_(other.headerFrames_),
      framesRead_(other.framesRead_),
      samples_(std::move(other.samples_))
{
}

AudioInput::~AudioInput()
{
    if (file_ != nullptr)
        sf_close(file_);
}

std::size_t AudioInput::read(std::vector<uint8_t> &bytes)
{
    const std::size_t wanted = bytes.size() / FrameBytes;
    samples_.resize(wanted * Channels);
    const sf_count_t got = sf_readf_short(file_, samples_.data(), static_cast<sf_count_t>(wanted));
    // Fewer frames than wanted is normal at the end of the audio; only the library's error state
    // tells a failure from that.
    if (got < static_cast<sf_count_t>(wanted) && sf_error(file_) != SF_ERR_NO_ERROR)
        throw HostError("cannot read " + path_ + ": " + sf_strerror(file_));
    // framesRead_ separates an empty input from the ordinary end, where an earlier call has
    // already delivered frames.
    if (got == 0 && framesRead_ == 0)
        throw HostError(path_ + " holds no audio");
    framesRead_ += got;
    const std::size_t count = static_cast<std::size_t>(got) * Channels;
    // Shifting the value gives the same byte order on every processor: -2 is 0xFFFE and becomes
    // FE, FF.
    for (std::size_t i = 0; i < count; ++i) {
        const auto sample = static_cast<uint16_t>(samples_[i]);
        bytes[2 * i] = static_cast<uint8_t>(sample & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(sample >> 8);
    }
    // After a short read the bytes beyond this count still hold what the caller had there.
    return count * 2;
}
