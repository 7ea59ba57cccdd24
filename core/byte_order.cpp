// The samples' byte swap: frame by frame, and four frames at a time through the vector unit where aligned.
#include "byte_order.h"

#include <cstring>

namespace {

// Four 32-bit lanes; GCC turns the shifts, masks and ORs into AltiVec instructions on PowerPC.
typedef uint32_t Lanes __attribute__((vector_size(16), may_alias));

// The swap works on a word of either byte order, since it exchanges bytes within each half.
inline uint32_t SwapFrame(uint32_t w)
{
    return ((w << 8) & 0xFF00FF00u) | ((w >> 8) & 0x00FF00FFu);
}

void SwapFramesOneByOne(uint8_t *frames, size_t frameCount)
{
    for (size_t i = 0; i < frameCount; ++i) {
        uint32_t w;
        std::memcpy(&w, frames + 4 * i, 4);
        w = SwapFrame(w);
        std::memcpy(frames + 4 * i, &w, 4);
    }
}

}  // namespace

void SwapSampleBytes(uint8_t *frames, size_t frameCount)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(frames);
    // A buffer off a four-byte boundary can never reach a 16-byte one frame by frame.
    if (frameCount < 6 || (address & 3) != 0) {
        SwapFramesOneByOne(frames, frameCount);
        return;
    }
    const size_t leading = ((16 - (address & 15)) & 15) / 4;
    if (frameCount - leading < 4) {
        SwapFramesOneByOne(frames, frameCount);
        return;
    }
    SwapFramesOneByOne(frames, leading);

    Lanes *vector = reinterpret_cast<Lanes *>(frames + 4 * leading);
    const size_t steps = (frameCount - leading) / 4;
    const Lanes high = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
    const Lanes low = {0x00FF00FFu, 0x00FF00FFu, 0x00FF00FFu, 0x00FF00FFu};
    for (size_t i = 0; i < steps; ++i) {
        const Lanes v = vector[i];
        vector[i] = ((v << 8) & high) | ((v >> 8) & low);
    }

    const size_t done = leading + 4 * steps;
    SwapFramesOneByOne(frames + 4 * done, frameCount - done);
}
