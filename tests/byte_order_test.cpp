// The sample byte swap of the big-endian target, checked on every machine against the plain loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "byte_order.h"

namespace {

constexpr std::size_t Guard = 32;

// The frame-by-frame swap, byte by byte: b0 b1 b2 b3 becomes b1 b0 b3 b2.
void SwapPlainly(uint8_t *frames, std::size_t frameCount)
{
    for (std::size_t i = 0; i < 4 * frameCount; i += 2)
        std::swap(frames[i], frames[i + 1]);
}

// frameCount frames starting offset bytes past a 16-byte boundary, with guard bytes on both sides.
class Buffer {
public:
    Buffer(std::size_t frameCount, std::size_t offset) : raw_(15 + Guard + offset + 4 * frameCount + Guard)
    {
        const auto address = reinterpret_cast<uintptr_t>(raw_.data());
        base_ = raw_.data() + (16 - address % 16) % 16;
        start_ = Guard + offset;
        size_ = start_ + 4 * frameCount + Guard;
        std::mt19937 random(1);  // the same bytes in every buffer of this size
        for (std::size_t i = 0; i < size_; ++i)
            base_[i] = static_cast<uint8_t>(random() >> 24);
    }

    uint8_t *frames() { return base_ + start_; }
    std::vector<uint8_t> bytes() const { return {base_, base_ + size_}; }

private:
    std::vector<uint8_t> raw_;
    uint8_t *base_;
    std::size_t start_;
    std::size_t size_;
};

std::vector<std::size_t> FrameCounts()
{
    std::vector<std::size_t> counts;
    for (std::size_t n = 0; n <= 40; ++n)
        counts.push_back(n);
    counts.insert(counts.end(), {1000, 1001, 1002, 1003});
    return counts;
}

// Every word position within 16 bytes; off a word boundary is outside Korvane's contract but must
// still come out right.
TEST(byte_order_test, swap_equals_the_plain_loop_at_every_alignment_and_length)
{
    for (std::size_t offset = 0; offset < 16; ++offset) {
        for (std::size_t frameCount : FrameCounts()) {
            SCOPED_TRACE("offset " + std::to_string(offset) + ", " + std::to_string(frameCount) + " frames");
            Buffer actual(frameCount, offset);
            Buffer expected(frameCount, offset);
            SwapSampleBytes(actual.frames(), frameCount);
            SwapPlainly(expected.frames(), frameCount);
            ASSERT_EQ(actual.bytes(), expected.bytes());
        }
    }
}

TEST(byte_order_test, each_sample_has_its_two_bytes_exchanged)
{
    // One frame alone, and eight of them so that the vector steps carry some.
    for (std::size_t frameCount : {1u, 8u}) {
        SCOPED_TRACE(std::to_string(frameCount) + " frames");
        Buffer buffer(frameCount, 0);
        std::vector<uint8_t> expected;
        for (std::size_t i = 0; i < frameCount; ++i) {
            const uint8_t frame[] = {0x01, 0x02, 0x03, 0x04};
            std::copy(std::begin(frame), std::end(frame), buffer.frames() + 4 * i);
            expected.insert(expected.end(), {0x02, 0x01, 0x04, 0x03});
        }
        SwapSampleBytes(buffer.frames(), frameCount);
        EXPECT_EQ(std::vector<uint8_t>(buffer.frames(), buffer.frames() + 4 * frameCount), expected);
    }
}

// Korvane's samples are little-endian: only a big-endian processor has to swap them.
TEST(byte_order_test, samples_to_processor_order)
{
    for (std::size_t frameCount : {0u, 1u, 5u, 6u, 12u, 1000u}) {
        SCOPED_TRACE(std::to_string(frameCount) + " frames");
        Buffer actual(frameCount, 4);
        Buffer expected(frameCount, 4);
        SamplesToProcessorOrder(actual.frames(), frameCount);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        SwapPlainly(expected.frames(), frameCount);
#endif
        EXPECT_EQ(actual.bytes(), expected.bytes());

        // Read as the processor's 16-bit numbers, the samples are the little-endian ones.
        Buffer samples(frameCount, 4);
        std::vector<int16_t> littleEndian;
        for (std::size_t i = 0; i < 2 * frameCount; ++i) {
            const uint8_t *p = samples.frames() + 2 * i;
            littleEndian.push_back(static_cast<int16_t>(p[0] | p[1] << 8));
        }
        SamplesToProcessorOrder(samples.frames(), frameCount);
        std::vector<int16_t> native(2 * frameCount);
        for (std::size_t i = 0; i < native.size(); ++i)
            std::memcpy(&native[i], samples.frames() + 2 * i, 2);
        EXPECT_EQ(native, littleEndian);
    }
}

}  // namespace
