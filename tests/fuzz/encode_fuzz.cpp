// EncodeData with byte counts and samples from the input, then EndEncoding. Every call well within
// the per-call limit must succeed, and a negative count must leave the buffer alone.
#include <algorithm>
#include <utility>
#include <vector>

#include "fuzz_plugin.h"
#include "support/profile.h"

namespace {

// A few set-ups: CBR, ABR by a built-in index, VBR of either routine, mono.
TrackEncoder *Start(FuzzInput &in, sim::Machine &machine, PrefsObject *&profile)
{
    FILE *file = EmptyOutputFile();
    const uint8_t choice = in.byte();
    const auto word = [](const void *p) { return reinterpret_cast<uintptr_t>(p); };
    if (choice % 4 == 0)
        return StartEncoding(file, uintptr_t{KENC_ProfileIndex}, uintptr_t{choice / 4u % 5u}, uintptr_t{TAG_DONE});
    profile = NewProfile(machine, {{"Target", Long(choice % 4 == 1 ? 0 : 1)},
                                   {"FastVBR", Bool(choice % 4 == 2)},
                                   {"Quality", Long(choice % 10)},
                                   {"BitRate", Long(32 + 32 * (choice / 4 % 10))},
                                   {"Mono", Bool(choice >= 128)},
                                   {"Engine", Long(choice / 16 % 3)}});
    return StartEncoding(file, uintptr_t{KENC_Profile}, word(profile), uintptr_t{TAG_DONE});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    FuzzPlugin plugin;
    PrefsObject *profile = nullptr;
    TrackEncoder *track = Start(in, plugin.machine, profile);
    if (track == nullptr)
        FuzzFailure("StartEncoding refused a plain set-up");

    // Each call: a control byte, a length, and that many sample bytes, tiled as often as asked.
    while (!in.empty()) {
        const uint8_t control = in.byte();
        if (control & 0x80) {
            const LONG count = -1 - static_cast<LONG>(in.u16()) * ((control & 0x40) ? 32768 : 1);
            std::vector<uint8_t> buffer(64, control);
            if (EncodeData(track, 0, buffer.data(), count) != FALSE)
                FuzzFailure("a negative byte count was taken");
            if (buffer != std::vector<uint8_t>(64, control))
                FuzzFailure("a negative byte count changed the buffer");
            continue;
        }
        // At most about a third of a second of audio a call, so that a run tries many sequences.
        const std::string chunk = in.bytes(in.u16() % 4096);
        const size_t copies = 1 + (control & 0x0F);
        std::vector<uint8_t> buffer;
        for (size_t i = 0; i < copies; ++i)
            buffer.insert(buffer.end(), chunk.begin(), chunk.end());
        std::vector<uint8_t> converted = buffer;
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        for (size_t i = 0; i + 4 <= converted.size(); i += 4) {
            std::swap(converted[i], converted[i + 1]);
            std::swap(converted[i + 2], converted[i + 3]);
        }
#endif
        if (EncodeData(track, 0, buffer.data(), static_cast<LONG>(buffer.size())) != TRUE)
            FuzzFailure("EncodeData failed on " + std::to_string(buffer.size()) + " bytes");
        // Whole frames in the processor's order; the bytes of a partial frame untouched.
        if (buffer != converted)
            FuzzFailure("EncodeData converted the samples wrongly");
    }
    EndEncoding(track);
    if (profile != nullptr)
        plugin.machine.freeDictionary(profile);
    return 0;
}
