// Bringing Korvane's little-endian stereo frames into the processor's byte order, in place.
#pragma once

#include <cstddef>
#include <cstdint>

// Swaps the two bytes of every 16-bit sample of frameCount 4-byte stereo frames: b0 b1 b2 b3
// becomes b1 b0 b3 b2. Aligned runs of four frames go through the vector unit.
void SwapSampleBytes(uint8_t *frames, size_t frameCount);

// Little-endian samples to the processor's order: the swap on a big-endian processor, nothing otherwise.
inline void SamplesToProcessorOrder(uint8_t *frames, size_t frameCount)
{
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    SwapSampleBytes(frames, frameCount);
#else
    (void)frames;
    (void)frameCount;
#endif
}
