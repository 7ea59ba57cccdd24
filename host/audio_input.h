// CD audio read with libsndfile: 44100 Hz, 2 channels, 16-bit, whatever the container.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class AudioInput {
public:
    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 2;
    static constexpr std::size_t FrameBytes = 4;  // one 16-bit sample per channel

    // Opens the file, a pipe, or standard input for "-"; raw: headerless little-endian 16-bit stereo
    // at 44100 Hz. Throws HostError for an unreadable file, a directory or a device, anything but
    // CD audio, or a file without any, saying what was found.
    static AudioInput Open(const std::string &path, bool raw);

    AudioInput(const AudioInput &) = delete;
    AudioInput &operator=(const AudioInput &) = delete;
    AudioInput(AudioInput &&other) noexcept;
    AudioInput &operator=(AudioInput &&) = delete;
    ~AudioInput();

    // Stereo frames in the file; for a pipe, what its header says.
    sf_count_t frames() const { return frames_; }
    // The frames that a WAV's or an AIFF's header gives for its audio, which libsndfile cuts to
    // what a file holds; nullopt for other containers and for a length that the header leaves open.
    std::optional<int64_t> headerFrames() const { return headerFrames_; }

    // Fills bytes (a multiple of FrameBytes long) with the next frames as little-endian 16-bit
    // samples, left first, whatever the processor's order; returns how many bytes hold audio, 0 at
    // the end. Throws HostError on a read error, and at the end of a pipe that held no audio.
    std::size_t read(std::vector<uint8_t> &bytes);

private:
    AudioInput(SNDFILE *file, std::string path, sf_count_t frames)
        : file_(file), path_(std::move(path)), frames_(frames) {}

    SNDFILE *file_ = nullptr;
    std::string path_;
    sf_count_t frames_ = 0;
    std::optional<int64_t> headerFrames_;
    int64_t framesRead_ = 0;
    std::vector<short> samples_;
};
