// StartEncoding on tag lists built from the input: any of the host's tags, in any order and number,
// profiles with keys of any kind and value, metadata texts of any length and bytes, NULL data.
// LAME must get exactly the metadata of the first tag of each kind, and only when the settings ask
// for it; a NULL result must come from LAME refusing the parameters.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "fuzz_plugin.h"
#include "lame_trace.h"

namespace {

constexpr const char *Keys[] = {"Target", "Quality", "BitRate", "Engine", "Mono",
                                "CBR",    "FastVBR", "WriteMetadata", "name"};

constexpr std::pair<Tag, const char *> TextTags[] = {
    {KENC_Artist, "id3tag_set_artist"}, {KENC_Album, "id3tag_set_album"}, {KENC_Genre, "id3tag_set_genre"},
    {KENC_Title, "id3tag_set_title"},   {KENC_Track, "id3tag_set_track"}, {KENC_Year, "id3tag_set_year"},
};

bool IsText(Tag tag)
{
    for (const auto &[textTag, setter] : TextTags)
        if (textTag == tag)
            return true;
    return false;
}

// A text of any bytes; a long one repeats a piece of the input.
std::string Text(FuzzInput &in)
{
    const uint8_t shape = in.byte();
    std::string piece = in.bytes(shape & 0x3F);
    std::string text;
    for (int i = 0; i < 1 + (shape >> 6) * 300; ++i)
        text += piece;
    return text.substr(0, text.find('\0'));
}

PrefsObject *Profile(FuzzInput &in, sim::Machine &machine)
{
    PrefsObject *profile = machine.newDictionary();
    for (int entries = in.byte() % 12; entries > 0; --entries) {
        const uint8_t key = in.byte();
        const std::string name = key % 10 < 9 ? Keys[key % 10] : Text(in);
        switch (in.byte() % 3) {
        case 0: machine.setValue(profile, name, {sim::PrefsValue::Kind::Long, static_cast<LONG>(in.u32()), {}}); break;
        case 1: machine.setValue(profile, name, {sim::PrefsValue::Kind::Bool, static_cast<LONG>(in.u32()), {}}); break;
        default: machine.setValue(profile, name, {sim::PrefsValue::Kind::String, 0, Text(in)}); break;
        }
    }
    return profile;
}

// "WriteMetadata" as the plug-in reads it: a number object's value, else the default.
LONG WriteMetadata(sim::Machine &machine, PrefsObject *profile)
{
    const auto entries = machine.entries(profile);
    const auto found = entries.find("WriteMetadata");
    if (found == entries.end() || found->second.kind == sim::PrefsValue::Kind::String)
        return TRUE;
    return found->second.number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    Lame() = LameTrace{};
    FuzzPlugin plugin;
    std::vector<uintptr_t> words;
    std::vector<std::unique_ptr<std::string>> texts;
    std::vector<PrefsObject *> profiles;
    std::map<Tag, std::optional<std::string>> firstText;  // the first of each text tag, NULL as nullopt
    std::optional<PrefsObject *> firstProfile;

    while (!in.empty() && words.size() < 24) {
        const uint8_t choice = in.byte();
        Tag tag = KENC_Album + choice % 10;
        uintptr_t word = 0;
        if (choice % 10 == 9) {
            tag = KENC_Profile + 1 + in.u16();  // a tag of the host's range that the plug-in does not know
            word = in.u32();
        } else if (IsText(tag)) {
            if (choice >= 0x80) {
                texts.push_back(std::make_unique<std::string>(Text(in)));
                word = reinterpret_cast<uintptr_t>(texts.back()->c_str());
                firstText.try_emplace(tag, *texts.back());
            } else {
                firstText.try_emplace(tag, std::nullopt);
            }
        } else if (tag == KENC_Profile) {
            PrefsObject *profile = nullptr;
            if (choice >= 0x80) {
                profile = Profile(in, plugin.machine);
                profiles.push_back(profile);
            }
            word = reinterpret_cast<uintptr_t>(profile);
            firstProfile.emplace(firstProfile.value_or(profile));
        } else {
            word = in.u32();  // the profile index, or tag 0x80000003, which nobody reads
        }
        words.push_back(tag);
        words.push_back(word);
    }

    TrackEncoder *track = StartEncodingWith(EmptyOutputFile(), words);
    const std::vector<std::string> &calls = Lame().calls;
    if (track == nullptr) {
        const bool refused = !calls.empty() && calls.back().starts_with("lame_init_params() -> -");
        if (!refused)
            FuzzFailure("StartEncoding returned NULL although LAME took the parameters");
    } else {
        // The metadata calls come last, after lame_init_params.
        std::vector<std::string> expected;
        const bool metadata = !firstProfile || *firstProfile == nullptr
                                  ? true
                                  : WriteMetadata(plugin.machine, *firstProfile) == TRUE;
        if (metadata) {
            for (const auto &[textTag, setter] : TextTags)
                if (const auto found = firstText.find(textTag); found != firstText.end() && found->second)
                    expected.push_back(std::string(setter) + "(\"" + *found->second + "\")");
            expected.push_back("id3tag_set_comment(\"Ripped&encoded by Korvane\")");
        }
        std::vector<std::string> given;
        for (const std::string &call : calls)
            if (call.starts_with("id3tag_"))
                given.push_back(call);
        if (given != expected)
            FuzzFailure("LAME got other metadata than the tag list holds");

        std::vector<uint8_t> silence(588 * 4, 0);
        if (EncodeData(track, 0, silence.data(), static_cast<LONG>(silence.size())) != TRUE)
            FuzzFailure("EncodeData failed on one sector of silence");
        EndEncoding(track);
    }
    for (PrefsObject *profile : profiles)
        plugin.machine.freeDictionary(profile);
    return 0;
}
