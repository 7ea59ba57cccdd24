// korvane encode: CD audio in, through StartEncoding, EncodeData and EndEncoding, an MP3 file out.
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "atomic_file.h"
#include "audio_input.h"
#include "commands.h"
#include "failure.h"
#include "input_file.h"
#include "profiles_file.h"
#include "progress.h"
#include "track_lock.h"

namespace {

constexpr std::size_t SectorFrames = 588;   // one CD sector: 2352 bytes
constexpr std::size_t BufferSectors = 75;   // one second, far inside the plug-in's 413,670 frames per call
constexpr std::size_t MaxTagPairs = 10;

struct MetadataOption {
    const char *option;
    Tag tag;
};

// In the order in which their tags are passed.
constexpr MetadataOption MetadataOptions[] = {
    {"album", KENC_Album}, {"artist", KENC_Artist}, {"title", KENC_Title},
    {"genre", KENC_Genre}, {"year", KENC_Year},     {"track", KENC_Track},
};

// A number as it stands on the command line, signed or unsigned 32-bit: "-1" is 0xFFFFFFFF.
ULONG ParseProfileIndex(const std::string &text)
{
    errno = 0;
    char *end = nullptr;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || number < INT32_MIN || number > UINT32_MAX)
        throw UsageError("--profile-index needs a whole number from -2147483648 to 4294967295, not '" + text + "'",
                         "encode");
    return static_cast<ULONG>(number);
}

// The (tag, data) words of StartEncoding, each pointer-sized, then TAG_DONE.
class TagWords {
public:
    void add(Tag tag, uintptr_t data)
    {
        if (pairs_ == MaxTagPairs)
            throw std::logic_error("too many StartEncoding tags");
        words_[2 * pairs_] = tag;
        words_[2 * pairs_ + 1] = data;
        ++pairs_;
    }

    // The plug-in reads its words up to TAG_DONE; the zero words after that are never looked at.
    TrackEncoder *startEncoding(StartEncodingFunc *start, std::FILE *file) const
    {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return start(file, words_[I]...);
        }(std::make_index_sequence<2 * MaxTagPairs + 1>{});
    }

private:
    std::array<uintptr_t, 2 * MaxTagPairs + 1> words_{};  // zero is TAG_DONE
    std::size_t pairs_ = 0;
};

// A track between StartEncoding and EndEncoding.
class Track {
public:
    Track(const EncoderFunctions &functions, TrackEncoder *encoder) : functions_(functions), encoder_(encoder) {}
    Track(const Track &) = delete;
    Track &operator=(const Track &) = delete;
    ~Track() { end(); }

    TrackEncoder *get() const { return encoder_; }
    void end() noexcept
    {
        if (encoder_ != nullptr) {
            const auto lock = TrackLock::forEncoding();
            functions_.EndEncoding(std::exchange(encoder_, nullptr));
        }
    }

private:
    const EncoderFunctions &functions_;
    TrackEncoder *encoder_;
};

// An existing output may be replaced, unless it is the input itself or not a regular file: the
// finished file is renamed over OUT, which would replace a device or a pipe instead of writing to it.
void CheckOutput(const std::string &input, const std::string &output)
{
    struct stat in, out;
    if (::stat(output.c_str(), &out) != 0)
        return;
    if (S_ISDIR(out.st_mode))
        throw HostError("the output " + output + " is a directory");
    if (!S_ISREG(out.st_mode))
        throw HostError("the output " + output + " is " + KindOf(out.st_mode) +
                        "; korvane writes an MP3 only to a regular file, which it reads back to finish it");
    if (::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
        throw HostError("the output " + output + " is the input file; korvane never writes over its input");
}

// The C library's word for a failed write, which the plug-in itself does not report.
std::string WriteFailure(const std::string &path, int error)
{
    return "cannot write " + path + ": " + std::strerror(error != 0 ? error : EIO);
}

// m:ss, rounded.
std::string Duration(int64_t frames)
{
    const int64_t seconds = (frames + AudioInput::SampleRate / 2) / AudioInput::SampleRate;
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64 ":%02" PRId64, seconds / 60, seconds % 60);
    return text;
}

// m:ss.hh, cut rather than rounded, so that what a track holds never shows longer than it is.
std::string ExactDuration(int64_t frames)
{
    const int64_t hundredths = frames * 100 / AudioInput::SampleRate;
    char text[40];
    std::snprintf(text, sizeof text, "%" PRId64 ":%02" PRId64 ".%02" PRId64, hundredths / 6000,
                  hundredths / 100 % 60, hundredths % 100);
    return text;
}

}  // namespace

int RunEncode(const CommandLine &line)
{
    if (!line.has("output"))
        throw UsageError("encode needs -o OUT", "encode");
    const std::string outputPath = line.value("output");
    if (outputPath.empty())
        throw UsageError("the output's name is empty; -o needs the MP3 file to write", "encode");
    if (outputPath == "-")
        throw UsageError("-o - would be standard output; korvane writes an MP3 only to a regular file, which it reads "
                         "back to finish it",
                         "encode");
    if (line.has("profiles") && !line.has("profile"))
        throw UsageError("--profiles goes with --profile NAME", "encode");
    const std::string &inputPath = line.operands[0];
    const std::optional<ULONG> profileIndex =
        line.has("profile-index") ? std::optional(ParseProfileIndex(line.value("profile-index"))) : std::nullopt;
    std::optional<StoredProfile> profile;
    if (line.has("profile"))
        profile = ProfilesFile::Load(ProfilesPath(line)).find(line.value("profile"));

    AudioInput input = AudioInput::Open(inputPath, line.has("raw"));
    CheckOutput(inputPath, outputPath);
    const Plugin plugin = LoadPlugin(line);
    const EncoderFunctions &functions = plugin.functions();

    int64_t encoded = 0;  // stereo frames
    // Committed only once the plug-in is cleared and the machine's books balance.
    AtomicFile output(outputPath);
    WithEncoder(plugin, MachineConfigOf(line), [&](sim::Machine &machine) {
        std::optional<Dictionary> dictionary;
        TagWords tags;
        if (profile) {
            dictionary.emplace(machine, *profile);
            tags.add(KENC_Profile, reinterpret_cast<uintptr_t>(dictionary->get()));
        }
        if (profileIndex)
            tags.add(KENC_ProfileIndex, *profileIndex);
        for (const MetadataOption &metadata : MetadataOptions)
            if (const auto found = line.options.find(metadata.option); found != line.options.end())
                tags.add(metadata.tag, reinterpret_cast<uintptr_t>(found->second.c_str()));

        Track track(functions, [&] {
            const auto lock = TrackLock::forStart();
            return tags.startEncoding(functions.StartEncoding, output.stream());
        }());
        if (track.get() == nullptr)
            throw HostError("the plug-in could not start encoding " + outputPath + " (StartEncoding returned NULL)");

        // The plug-in converts each buffer in place, so every call gets freshly read samples.
        std::vector<uint8_t> buffer(BufferSectors * SectorFrames * AudioInput::FrameBytes);
        ProgressLine progress(input.frames());
        while (const std::size_t bytes = input.read(buffer)) {
            errno = 0;
            const BOOL encodedAll = [&] {
                const auto lock = TrackLock::forEncoding();
                return functions.EncodeData(track.get(), 0, buffer.data(), static_cast<LONG>(bytes));
            }();
            if (encodedAll == FALSE) {
                const int error = errno;
                char at[32];
                std::snprintf(at, sizeof at, "%.1f", static_cast<double>(encoded) / AudioInput::SampleRate);
                throw HostError("encoding failed at " + std::string(at) + " s: " +
                                (std::ferror(output.stream()) ? WriteFailure(outputPath, error)
                                                              : "the plug-in could not encode the samples"));
            }
            encoded += static_cast<int64_t>(bytes / AudioInput::FrameBytes);
            progress.update(encoded);
        }
        progress.finish();
        // The plug-in ignores a failed write of its last frames or of the information frame; the
        // stream remembers it.
        errno = 0;
        track.end();
        if (std::ferror(output.stream()))
            throw HostError(WriteFailure(outputPath, errno));
    });
    output.commit();

    if (const std::optional<int64_t> header = input.headerFrames(); header && encoded < *header)
        PrintWarning(inputPath + " is cut off: its header says " + ExactDuration(*header) + " of audio, it holds " +
                     ExactDuration(encoded) + "; the MP3 has what is there");
    struct stat written;
    const long long size = ::stat(outputPath.c_str(), &written) == 0 ? static_cast<long long>(written.st_size) : 0;
    std::printf("wrote %s (%lld bytes, %s of audio)\n", outputPath.c_str(), size, Duration(encoded).c_str());
    return 0;
}
