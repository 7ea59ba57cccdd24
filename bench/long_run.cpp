// The long run: 1,000 tracks and then 1,000 editor sessions in one loaded plug-in on one machine,
// between a single InitEncoder and ClearEncoder. Prints the process's resident memory after 10, 100
// and 1,000 of each, and fails when the memory or the machine's books do not stay where they were.
// Usage: long_run PLUGIN [TRACKS [SESSIONS]]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "encoder_session.h"
#include "failure.h"
#include "loader.h"
#include "sim/machine.h"
#include "sim/script.h"
#include "support/audio.h"

namespace {

constexpr std::size_t BufferFrames = 75 * 588;  // one second of CD audio a call, as korvane feeds it
constexpr long GrowthAllowedKiB = 4096;         // what the allocator may keep beyond the first ten

long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

bool Checkpoint(long count)
{
    return count == 10 || count == 100 || count % 1000 == 0;
}

// The scripts that the sessions take turns with: OK after changes, Cancel, the close gadget.
const char *const Scripts[] = {
    ("click \"Quality\"\nslide \"Quality:\" 2\nclick \"Encode In Mono\"\nchoose \"Engine Quality:\" \"High\"\n"
     "click \"OK\"\n"),
    "slide \"Bitrate:\" 12\n\nclick \"Cancel\"\n",
    "click \"Write Track Metadata\"\nclose\n",
};

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: long_run PLUGIN [TRACKS [SESSIONS]]\n");
        return 2;
    }
    const long tracks = argc > 2 ? std::atol(argv[2]) : 1000;
    const long sessions = argc > 3 ? std::atol(argv[3]) : 1000;
    bool failed = false;
    const auto fail = [&](const std::string &what) {
        std::fprintf(stderr, "long_run: %s\n", what.c_str());
        failed = true;
    };

    try {
        const Plugin plugin = Plugin::Load(argv[1]);
        const EncoderFunctions &f = plugin.functions();
        sim::Machine machine;
        const EncoderInitData init = machine.initData();
        if (f.InitEncoder(&init) != TRUE)
            throw HostError("InitEncoder refused");
        // What the plug-in holds between tracks; every checkpoint must find exactly this again.
        const std::vector<std::string> held = machine.problems();
        long base = 0;  // the resident memory at the tenth track or session
        const auto checkpoint = [&](const char *label, const std::string &noun, long count) {
            if (!Checkpoint(count))
                return;
            const long resident = ResidentKiB();
            if (count == 10)
                base = resident;
            std::printf("%-16s %8ld %12ld\n", label, count, resident);
            if (machine.problems() != held)
                fail("the machine's books changed by " + noun + " " + std::to_string(count));
            if (resident - base > GrowthAllowedKiB)
                fail("memory grew by " + std::to_string(resident - base) + " KiB by " + noun + " " +
                     std::to_string(count));
        };

        const std::vector<int16_t> samples = StereoSines(3.0, 440, 660);
        FILE *file = std::tmpfile();
        std::vector<std::vector<uint8_t>> firstOfProfile(4);
        std::printf("%-16s %8s %12s\n", "", "count", "resident KiB");
        for (long track = 1; track <= tracks; ++track) {
            std::rewind(file);
            if (::ftruncate(::fileno(file), 0) != 0)
                throw HostError("cannot empty the output file");
            TrackEncoder *encoder = f.StartEncoding(file, uintptr_t{KENC_ProfileIndex}, static_cast<uintptr_t>(track % 4),
                                                    uintptr_t{KENC_Title}, reinterpret_cast<uintptr_t>("Long Run"),
                                                    uintptr_t{TAG_DONE});
            if (encoder == nullptr)
                throw HostError("StartEncoding returned NULL at track " + std::to_string(track));
            for (std::size_t at = 0; at < samples.size(); at += 2 * BufferFrames) {
                const std::size_t count = std::min(2 * BufferFrames, samples.size() - at);
                std::vector<int16_t> buffer(samples.begin() + static_cast<long>(at),
                                            samples.begin() + static_cast<long>(at + count));
                if (f.EncodeData(encoder, 0, buffer.data(), static_cast<LONG>(2 * count)) != TRUE)
                    throw HostError("EncodeData failed at track " + std::to_string(track));
            }
            f.EndEncoding(encoder);
            machine.clearTrace();

            // Each built-in profile gives the same bytes every time: nothing carries over.
            std::fflush(file);
            std::vector<uint8_t> bytes(static_cast<std::size_t>(std::ftell(file)));
            std::rewind(file);
            if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
                throw HostError("cannot read track " + std::to_string(track) + " back");
            std::vector<uint8_t> &expected = firstOfProfile[static_cast<std::size_t>(track % 4)];
            if (expected.empty())
                expected = std::move(bytes);
            else if (bytes != expected)
                fail("track " + std::to_string(track) + " differs from the first track of its profile");
            checkpoint("tracks", "track", track);
        }
        std::fclose(file);

        base = 0;
        for (long session = 1; session <= sessions; ++session) {
            {
                const Dictionary profile(machine, StoredProfile{"Long Run", {}});
                const char *script = Scripts[session % 3];
                machine.setUserInput(std::make_unique<sim::ScriptInput>(sim::ParseScript(script), "long run"));
                if (f.EditEncoderProfile(profile.get()) != TRUE || !machine.inputError().empty())
                    throw HostError("editor session " + std::to_string(session) + " failed: " +
                                    machine.inputError());
                const std::size_t keys = machine.entries(profile.get()).size();
                if (keys != (session % 3 == 0 ? 9u : 1u))  // only OK stores the eight keys
                    fail("session " + std::to_string(session) + " left " + std::to_string(keys) + " keys");
            }
            machine.clearTrace();
            checkpoint("editor sessions", "session", session);
        }

        f.ClearEncoder();
        if (!machine.problems().empty())
            fail("after ClearEncoder the machine reports: " + machine.problems().front());
    } catch (const std::exception &error) {
        fail(error.what());
    }
    std::printf("long run: %s\n", failed ? "FAILED" : "memory flat, books balanced");
    return failed ? 1 : 0;
}
