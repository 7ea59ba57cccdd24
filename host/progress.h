// The encode's progress line on standard error, drawn only when that is a terminal.
#pragma once

#include <chrono>
#include <cstdint>

class ProgressLine {
public:
    // totalFrames: the track's length in stereo frames at 44100 Hz; 0 or less when unknown.
    explicit ProgressLine(int64_t totalFrames);
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;
    ~ProgressLine() { finish(); }

    // Redraws the line after this many frames have been encoded.
    void update(int64_t doneFrames);
    // Ends the line, if one was drawn, so that what follows starts on a line of its own.
    void finish();

private:
    bool enabled_;
    bool drawn_ = false;
    int64_t totalFrames_;
    std::chrono::steady_clock::time_point start_;
};
