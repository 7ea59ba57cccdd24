// Throughput of the byte-order conversion against memcpy over a 16 MiB sample buffer.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "byte_order.h"

namespace {

// Times a memory copy and two in-place byte swaps on one target buffer, then prints each rate and
// the swaps' ratio to the copy. The copy runs first and fills the target that both swaps work on.
// SwapSampleBytes is called directly, so the swap is measured on little-endian processors too.
constexpr size_t BufferBytes = 16u << 20;
constexpr int Rounds = 40;

template <typename Work>
double MiBPerSecond(Work work)
{
    work();  // warm the caches and the page tables
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Rounds; ++i)
        work();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return Rounds * (BufferBytes / 1048576.0) / elapsed.count();
}

}  // namespace

int main()
{
    std::vector<uint8_t> source(BufferBytes + 16), target(BufferBytes + 16);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i * 31u);
    // Rounds up to a multiple of 16, skipping at most 15 bytes, which the 16 spare bytes cover.
    uint8_t *aligned = reinterpret_cast<uint8_t *>((reinterpret_cast<uintptr_t>(target.data()) + 15) & ~uintptr_t{15});

    const double copy = MiBPerSecond([&] { std::memcpy(aligned, source.data(), BufferBytes); });
    const double swap = MiBPerSecond([&] { SwapSampleBytes(aligned, BufferBytes / 4); });
    // Three frames go one by one before the vector loop; one frame fewer keeps the end in place.
    const double swapOdd = MiBPerSecond([&] { SwapSampleBytes(aligned + 4, BufferBytes / 4 - 1); });

    std::printf("byte order over %zu MiB, %d rounds\n", BufferBytes >> 20, Rounds);
    std::printf("  memcpy                          %8.0f MiB/s\n", copy);
    std::printf("  swap, 16-byte aligned start     %8.0f MiB/s  (%.2f x memcpy)\n", swap, swap / copy);
    std::printf("  swap, start 4 bytes off         %8.0f MiB/s  (%.2f x memcpy)\n", swapOdd, swapOdd / copy);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    std::printf("  (this processor is big-endian: the plug-in runs the swap)\n");
#else
    std::printf("  (this processor is little-endian: the plug-in's conversion leaves the buffer as it is)\n");
#endif
    // The volatile read keeps the buffer's contents in use.
    volatile uint8_t sink = aligned[BufferBytes / 2];
    (void)sink;
    return 0;
}
