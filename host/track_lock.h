// Tracks encoded on several threads at once, each with its own TrackEncoder.
#pragma once

#include <mutex>
#include <shared_mutex>

// LAME 3.100's lame_init and lame_init_params fill process-wide tables in libmp3lame's BSS (the
// quantizer's power tables among them) that every instance reads while it encodes, and take no lock.
// So StartEncoding, which calls both, runs alone; EncodeData and EndEncoding of any number of
// tracks run together.
class TrackLock {
public:
    static std::unique_lock<std::shared_mutex> forStart() { return std::unique_lock(mutex()); }
    static std::shared_lock<std::shared_mutex> forEncoding() { return std::shared_lock(mutex()); }

private:
    static std::shared_mutex &mutex()
    {
        static std::shared_mutex tracks;
        return tracks;
    }
};
