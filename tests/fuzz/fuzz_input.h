// The fuzzer's bytes read as numbers and texts, and how a target reports a broken promise.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Reads the input front to back; past its end every number is 0 and every text empty.
class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ == size_; }
    size_t remaining() const { return size_ - at_; }

    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
    uint32_t u32() { return static_cast<uint32_t>(u16()) | static_cast<uint32_t>(u16()) << 16; }

    // Up to count bytes, fewer at the end of the input.
    std::string bytes(size_t count)
    {
        count = count < remaining() ? count : remaining();
        std::string taken(reinterpret_cast<const char *>(data_ + at_), count);
        at_ += count;
        return taken;
    }
    std::string rest() { return bytes(remaining()); }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

// A broken promise of the code under test: the fuzzer keeps the input as a crash.
[[noreturn]] inline void FuzzFailure(const std::string &what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what.c_str());
    std::abort();
}
