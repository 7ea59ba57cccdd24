// A whole session on the simulated machine, run once to count its fallible platform calls and then
// once for each of them with exactly that call failing. Every run must give what that failure
// gives, and leave nothing open or allocated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "exports.h"
#include "sim/machine.h"
#include "sim/script.h"
#include "support/audio.h"
#include "support/profile.h"
#include "support/run.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Entries = std::map<std::string, std::string>;

constexpr const char *BuiltInDescription = "MP3 encoder plugin based on LAME (AltiVec version)";
constexpr std::size_t BufferFrames = 8 * 588;  // eight CD sectors a call

// The catalog holds text 26 only, so that the editor's texts, which the script names, stay English.
sim::MachineConfig SweepMachine()
{
    sim::MachineConfig config = sim::MachineConfig::Default();
    config.catalogDir = KORVANE_SOURCE_DIR "/tests/fixtures/catalogs";
    config.language = "teilweise";
    return config;
}

// The setting keys in the order in which the editor writes them on OK.
const std::vector<std::string> WriteOrder = {"Target", "Quality", "BitRate", "Engine",
                                             "Mono",   "CBR",     "FastVBR", "WriteMetadata"};

const ProfileEntries EditedBefore = {{"name", String("Sweep")}, {"BitRate", Long(128)}, {"Mono", Bool(0)}};

constexpr const char *EditScript = "slide \"Bitrate:\" 12\n"
                                   "click \"Encode In Mono\"\n"
                                   "click \"OK\"\n";

Entries Render(const std::map<std::string, sim::PrefsValue> &entries)
{
    Entries rendered;
    for (const auto &[key, value] : entries) {
        switch (value.kind) {
        case sim::PrefsValue::Kind::Long: rendered[key] = "long " + std::to_string(value.number); break;
        case sim::PrefsValue::Kind::Bool: rendered[key] = "bool " + std::to_string(value.number); break;
        case sim::PrefsValue::Kind::String: rendered[key] = "text " + value.text; break;
        }
    }
    return rendered;
}

// What Korvane sees of one session, and what the machine says at its end.
struct Outcome {
    BOOL init = FALSE;
    std::string description;
    std::vector<std::string> profileNames;
    bool started = false;
    std::vector<BOOL> encoded;  // EncodeData's results; the session stops at the first FALSE
    Bytes file;                 // what reached the output file
    std::optional<BOOL> edited;
    Entries profile;            // the edited profile afterwards
    std::string inputError;
    std::vector<std::string> problems;

    bool operator==(const Outcome &) const = default;
};

std::string Describe(const Outcome &o)
{
    std::ostringstream text;
    text << "InitEncoder " << (o.init ? "TRUE" : "FALSE");
    text << (o.description == BuiltInDescription ? ", built-in texts" : ", catalog texts");
    if (o.init) {
        text << ", StartEncoding " << (o.started ? "a track" : "NULL");
        if (o.started) {
            text << ", EncodeData ";
            for (BOOL result : o.encoded)
                text << (result ? 'T' : 'F');
        }
        text << ", " << o.file.size() << " bytes written";
        if (o.edited)
            text << ", EditEncoderProfile " << (*o.edited ? "TRUE" : "FALSE");
    }
    text << (o.problems.empty() ? ", books balanced" : ", PROBLEMS");
    return text.str();
}

void PrintTo(const Outcome &o, std::ostream *out)
{
    *out << Describe(o) << "; profile {";
    for (const auto &[key, value] : o.profile)
        *out << " " << key << "=" << value;
    *out << " }; input error \"" << o.inputError << "\"; problems {";
    for (const std::string &problem : o.problems)
        *out << " " << problem << ";";
    *out << " }; file of " << o.file.size() << " bytes";
}

// Where the counting run's fallible calls fall: the number counted by the end of each step.
struct Marks {
    std::size_t afterInit = 0;
    std::size_t afterStart = 0;
    std::vector<std::size_t> afterBuffer;  // after each EncodeData
    std::vector<long> endOfBuffer;         // the file's length after each EncodeData
    std::size_t afterEnd = 0;
    std::vector<sim::Machine::FallibleCall> calls;
};

class Session {
public:
    Session() : samples_(StereoSines(1.0, 440, 660)) {}

    // One session with the n-th fallible call failing (0: none), feeding at most `buffers` buffers.
    Outcome run(unsigned failing, std::size_t buffers = SIZE_MAX, Marks *marks = nullptr) const
    {
        sim::Machine machine(SweepMachine());
        if (failing != 0)
            machine.faults().failFallible(failing);
        const auto counted = [&] { return machine.fallibleLog().size(); };

        Outcome o;
        const EncoderInitData init = machine.initData();
        o.init = InitEncoder(&init);
        o.description = GetEncoderInformation()->description;
        for (CONST_STRPTR *name = GetEncoderProfilesArray(); *name != nullptr; ++name)
            o.profileNames.push_back(*name);
        if (marks)
            marks->afterInit = counted();
        if (o.init) {
            encode(machine, o, buffers, marks);
            edit(machine, o);
        }
        ClearEncoder();
        o.problems = machine.problems();
        if (marks)
            marks->calls = machine.fallibleLog();
        return o;
    }

    std::size_t buffers() const { return (samples_.size() / 2 + BufferFrames - 1) / BufferFrames; }

private:
    void encode(sim::Machine &machine, Outcome &o, std::size_t buffers, Marks *marks) const
    {
        TempDir dir;
        FILE *file = std::fopen(dir.file("track.mp3").c_str(), "w+b");
        ASSERT_NE(file, nullptr);
        PrefsObject *profile = NewProfile(machine, {{"BitRate", Long(128)}, {"Engine", Long(2)}});
        const auto word = [](const void *p) { return reinterpret_cast<uintptr_t>(p); };
        TrackEncoder *track = StartEncoding(file, uintptr_t{KENC_Profile}, word(profile), uintptr_t{KENC_Artist},
                                            word("Sweep Artist"), uintptr_t{KENC_Title}, word("Every Fault Once"),
                                            uintptr_t{KENC_Year}, word("2026"), uintptr_t{TAG_DONE});
        o.started = track != nullptr;
        if (marks)
            marks->afterStart = machine.fallibleLog().size();
        if (track != nullptr) {
            // Little-endian samples, fresh for every call as Korvane reads them: the call converts in place.
            for (std::size_t i = 0; i < buffers && i * BufferFrames * 2 < samples_.size(); ++i) {
                const std::size_t first = i * BufferFrames * 2;
                const std::size_t count = std::min(BufferFrames * 2, samples_.size() - first);
                Bytes buffer = LittleEndian(std::span(samples_).subspan(first, count));
                const BOOL result = EncodeData(track, 0, buffer.data(), static_cast<LONG>(buffer.size()));
                o.encoded.push_back(result);
                if (marks) {
                    marks->afterBuffer.push_back(machine.fallibleLog().size());
                    marks->endOfBuffer.push_back(std::ftell(file));
                }
                if (result == FALSE)
                    break;  // as Korvane does: the track ends there
            }
            EndEncoding(track);
        }
        if (marks)
            marks->afterEnd = machine.fallibleLog().size();
        std::fclose(file);
        o.file = ReadFile(dir.file("track.mp3"));
        machine.freeDictionary(profile);
    }

    static void edit(sim::Machine &machine, Outcome &o)
    {
        PrefsObject *profile = NewProfile(machine, EditedBefore);
        machine.setUserInput(std::make_unique<sim::ScriptInput>(sim::ParseScript(EditScript), "sweep"));
        o.edited = EditEncoderProfile(profile);
        o.profile = Render(machine.entries(profile));
        o.inputError = machine.inputError();
        machine.freeDictionary(profile);
    }

    std::vector<int16_t> samples_;
};

std::string Phase(const Marks &marks, std::size_t index)
{
    if (index < marks.afterInit)
        return "InitEncoder";
    if (index < marks.afterStart)
        return "StartEncoding";
    for (std::size_t b = 0; b < marks.afterBuffer.size(); ++b)
        if (index < marks.afterBuffer[b])
            return "EncodeData " + std::to_string(b + 1);
    if (index < marks.afterEnd)
        return "EndEncoding";
    return "EditEncoderProfile";
}

}  // namespace

TEST(fault_sweep_test, every_fallible_call_failing_gives_its_own_outcome_and_leaves_nothing_behind)
{
    const Session session;
    Marks marks;
    const Outcome reference = session.run(0, SIZE_MAX, &marks);

    // The session itself works: catalog text, a whole track that decodes, the edit stored.
    ASSERT_EQ(reference.init, TRUE);
    EXPECT_EQ(reference.description, "MP3-Encoder-Plugin auf Basis von LAME (AltiVec-Version)");
    EXPECT_EQ(reference.profileNames, (std::vector<std::string>{"96 kbps", "128 kbps", "160 kbps", "192 kbps"}));
    EXPECT_EQ(reference.encoded, std::vector<BOOL>(session.buffers(), TRUE));
    {
        TempDir dir;
        WriteText(dir.file("reference.mp3"), std::string(reference.file.begin(), reference.file.end()));
        const DecodedMp3 decoded = DecodeMp3(dir.file("reference.mp3"));
        EXPECT_EQ(decoded.sampleFrames(), 44100u);
        EXPECT_EQ(std::string(reference.file.end() - 128, reference.file.end() - 125), "TAG");
    }
    ASSERT_EQ(reference.edited, std::optional<BOOL>(TRUE));
    EXPECT_EQ(reference.profile.at("BitRate"), "long 192");
    EXPECT_EQ(reference.profile.at("Mono"), "bool 1");
    EXPECT_EQ(reference.profile.size(), WriteOrder.size() + 1);
    EXPECT_EQ(reference.inputError, "");
    EXPECT_EQ(reference.problems, std::vector<std::string>{});

    const Entries editedBefore = Render({EditedBefore.begin(), EditedBefore.end()});

    std::map<std::size_t, Bytes> stoppedFiles;  // a whole session that fed only so many buffers
    std::map<std::string, unsigned> kinds;
    std::map<std::string, unsigned> kindInPhase;
    const std::size_t points = marks.calls.size();
    std::printf("fault sweep: %zu fallible calls in one session\n", points);
    for (std::size_t i = 0; i < points; ++i) {
        const auto &[kind, call] = marks.calls[i];
        const std::string phase = Phase(marks, i);
        const unsigned nth = ++kindInPhase[phase + " " + kind];
        ++kinds[kind];

        Outcome expected = reference;
        if (phase == "InitEncoder") {
            expected.description = BuiltInDescription;
            if (kind != "OpenCatalogA") {  // a missing catalog is no failure
                expected = Outcome{};
                expected.description = BuiltInDescription;
                expected.profileNames = reference.profileNames;
            }
        } else if (phase == "StartEncoding") {
            expected.started = false;
            expected.encoded.clear();
            expected.file.clear();
        } else if (phase.starts_with("EncodeData")) {
            // The write comes up one byte short; Korvane then ends the track, and everything LAME
            // produced up to there is in the file but for that byte.
            const std::size_t buffer = std::stoul(phase.substr(phase.find(' ') + 1));
            expected.encoded.assign(buffer, TRUE);
            expected.encoded.back() = FALSE;
            if (!stoppedFiles.contains(buffer))
                stoppedFiles[buffer] = session.run(0, buffer).file;
            expected.file = stoppedFiles[buffer];
            expected.file.erase(expected.file.begin() + marks.endOfBuffer[buffer - 1] - 1);
        } else if (phase == "EndEncoding") {
            expected.file.pop_back();  // the flush's write is one byte short, and that is all
        } else if (kind == "PrefsNumber" || kind == "DictSetObjectForKey") {
            // That key keeps what it held; the other seven are written all the same.
            ASSERT_LE(nth, WriteOrder.size()) << call;
            const std::string &key = WriteOrder[nth - 1];
            expected.edited = FALSE;
            if (editedBefore.contains(key))
                expected.profile[key] = editedBefore.at(key);
            else
                expected.profile.erase(key);
        } else {
            // A hook, an object or the window that cannot be made: nothing is shown or stored.
            expected.edited = FALSE;
            expected.profile = editedBefore;
        }

        const std::string made = call.substr(0, call.rfind(" -> "));  // the call without its result
        std::printf("  %3zu  %-19s %-48.48s -> ", i + 1, phase.c_str(), made.c_str());
        std::fflush(stdout);
        const Outcome actual = session.run(static_cast<unsigned>(i + 1));
        std::printf("%s%s\n", Describe(actual).c_str(), actual == expected ? "" : "  UNEXPECTED");
        EXPECT_EQ(actual, expected) << "fault " << i + 1 << ": " << call << " in " << phase;
    }

    // Every kind of fallible call that the plug-in makes was swept.
    for (const char *kind : {"OpenLibrary", "GetInterface", "OpenClass", "OpenCatalogA", "AllocVecTags",
                             "AllocSysObjectTags", "NewObject", "WM_OPEN", "PrefsNumber", "DictSetObjectForKey",
                             "fwrite"})
        EXPECT_GT(kinds[kind], 0u) << kind;
    std::printf("fault sweep: %zu fault points swept:", points);
    for (const auto &[kind, count] : kinds)
        std::printf(" %s %u", kind.c_str(), count);
    std::printf("\n");
}
