// A one-line bar: [#####.....]  50%  0:04  12.3x
#include "progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "audio_input.h"

// Draws a progress line on standard error, timed from construction by a clock that never runs
// backwards. The terminal test is made once, here; when it fails, update returns at once, drawn_
// stays false and finish writes nothing.
ProgressLine::ProgressLine(int64_t totalFrames)
    : enabled_(::isatty(STDERR_FILENO) == 1), totalFrames_(totalFrames), start_(std::chrono::steady_clock::now())
{
}

void ProgressLine::update(int64_t doneFrames)
{
    if (!enabled_)
        return;
    constexpr int Width = 30;
    // An unknown total gives an empty bar. The clamp keeps filled between 0 and 30; beyond that,
    // Width - filled would be negative and wrap to a huge length.
    const double fraction =
        totalFrames_ > 0 ? std::clamp(static_cast<double>(doneFrames) / static_cast<double>(totalFrames_), 0.0, 1.0)
                         : 0.0;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double audioSeconds = static_cast<double>(doneFrames) / AudioInput::SampleRate;
    const int filled = static_cast<int>(fraction * Width);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(Width - filled), '.');
    const long seconds = static_cast<long>(elapsed);
    std::fprintf(stderr, "\r[%s] %3d%%  %ld:%02ld  ", bar.c_str(), static_cast<int>(fraction * 100), seconds / 60,
                 seconds % 60);
    if (elapsed > 0)
        std::fprintf(stderr, "%.1fx ", audioSeconds / elapsed);
    std::fflush(stderr);
    drawn_ = true;
}

// Clearing drawn_ lets the destructor call this again without a second newline.
void ProgressLine::finish()
{
    if (drawn_)
        std::fputc('\n', stderr);
    drawn_ = false;
}
