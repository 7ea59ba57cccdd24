// make-signal: writes a generated test track (a slow chord with a little noise) as a sound file,
// so that the encoder can be tried and measured without a CD.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Returns the exit status for main: 0 when help was asked for on stdout, 2 after a wrong command
// line.
int Usage(FILE *to)
{
    std::fprintf(to,
                 "usage: make-signal OUT.wav [--seconds N] [--rate HZ] [--channels N] [--bits 16|24]\n"
                 "Writes a generated test track; by default 10 s of CD audio (44100 Hz, 2 channels, 16-bit).\n");
    return to == stdout ? 0 : 2;
}

// The whole text must be a number: "10s" stops at the s and an empty text converts nothing, so
// both fail. NaN fails the comparison with 0, infinity the last test.
bool ParseNumber(const char *text, double &value)
{
    char *end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value > 0 && std::isfinite(value);
}

}  // namespace

int main(int argc, char **argv)
{
    std::string out;
    // All doubles, so that one pointer and one parser serve every option.
    double seconds = 10, rate = 44100, channels = 2, bits = 16;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        double *target = arg == "--seconds" ? &seconds
                         : arg == "--rate"   ? &rate
                         : arg == "--channels" ? &channels
                         : arg == "--bits"   ? &bits
                                             : nullptr;
        if (arg == "--help" || arg == "-h")
            return Usage(stdout);
        if (target != nullptr) {
            // Steps to the option's value and checks that it exists before reading it.
            if (++i == argc || !ParseNumber(argv[i], *target)) {
                std::fprintf(stderr, "make-signal: %s needs a positive number\n", arg.c_str());
                return 2;
            }
        } else if (out.empty() && arg[0] != '-') {
            out = arg;
        } else {
            std::fprintf(stderr, "make-signal: unexpected argument '%s'\n", arg.c_str());
            return Usage(stderr);
        }
    }
    if (out.empty() || (bits != 16 && bits != 24) || channels > 8)
        return Usage(stderr);

    // For writing, libsndfile needs rate, channels and format filled in before the open.
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = static_cast<int>(channels);
    info.format = SF_FORMAT_WAV | (bits == 16 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_24);
    SNDFILE *file = sf_open(out.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        // There is no handle after a failed open, so the error is asked for with a null one.
        std::fprintf(stderr, "make-signal: cannot write %s: %s\n", out.c_str(), sf_strerror(nullptr));
        return 1;
    }

    const long frames = static_cast<long>(seconds * rate);
    const double chord[] = {220.0, 277.18, 329.63, 440.0};
    std::vector<float> block(static_cast<size_t>(4096 * info.channels));
    // A fixed seed: equal options give equal samples.
    unsigned noise = 12345;
    // By default 441000 frames: 107 blocks of 4096, then one of 2728.
    for (long done = 0; done < frames;) {
        const long count = std::min<long>(4096, frames - done);
        for (long f = 0; f < count; ++f) {
            // Counted from the start of the track, so the waves run on across blocks.
            const double t = static_cast<double>(done + f) / rate;
            // Each further channel is 0.2 % sharper: 440 Hz becomes 440.88 Hz in channel 1.
            for (int c = 0; c < info.channels; ++c) {
                double v = 0;
                for (int k = 0; k < 4; ++k)
                    v += std::sin(2 * M_PI * chord[static_cast<size_t>(k)] * (1 + 0.002 * c) * t + k) *
                         (0.5 + 0.5 * std::sin(2 * M_PI * (0.1 + 0.05 * static_cast<double>(k)) * t));
                noise = noise * 1103515245u + 12345u;
                // Four tones of at most 1 give 0.72, the noise 0.02 more, so the peak stays below
                // full scale.
                v = 0.18 * v + 0.02 * (static_cast<double>(noise >> 16) / 32768.0 - 1.0);
                block[static_cast<size_t>(f * info.channels + c)] = static_cast<float>(v);
            }
        }
        // Counts frames, not single samples.
        if (sf_writef_float(file, block.data(), count) != count) {
            std::fprintf(stderr, "make-signal: writing %s failed: %s\n", out.c_str(), sf_strerror(file));
            sf_close(file);
            std::remove(out.c_str());
            return 1;
        }
        done += count;
    }
    // Closing completes the WAV header, so a failure here also discards the file.
    if (sf_close(file) != 0) {
        std::fprintf(stderr, "make-signal: closing %s failed\n", out.c_str());
        std::remove(out.c_str());
        return 1;
    }
    return 0;
}
