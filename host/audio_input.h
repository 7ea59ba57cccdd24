// CD audio read with libsndfile: 44100 Hz, 2 channels, 16-bit, whatever the container.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

class AudioInput {
public:
    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 2;
    static constexpr std::size_t FrameBytes = 4;  // one 16-bit sample per channel

    // Opens the file; raw: headerless little-endian 16-bit stereo at 44100 Hz. Throws HostError
    // for an unreadable file or anything but CD audio, saying what was found.
    static AudioInput Open(const std::string &path, bool raw);

    AudioInput(const AudioInput &) = delete;
    AudioInput &operator=(const AudioInput &) = delete;
    AudioInput(AudioInput &&other) noexcept;
    AudioInput &operator=(AudioInput &&) = delete;
    ~AudioInput();

    // Stereo frames in the file.
    sf_count_t frames() const { return frames_; }

    // Fills bytes (a multiple of FrameBytes long) with the next frames as little-endian 16-bit
    // samples, left first, whatever the processor's order; returns how many bytes hold audio, 0 at
    // the end. Throws HostError on a read error.
    std::size_t read(std::vector<uint8_t> &bytes);

private:
    AudioInput(SNDFILE *file, std::string path, sf_count_t frames)
        : file_(file), path_(std::move(path)), frames_(frames) {}

    SNDFILE *file_ = nullptr;
    std::string path_;
    sf_count_t frames_ = 0;
    std::vector<short> samples_;
};
