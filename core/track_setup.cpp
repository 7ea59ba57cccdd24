// StartEncoding: a LAME encoder configured from a profile, a built-in profile index or the defaults.
#include <alloca.h>
#include <cstdarg>
#include <iterator>

#include "exports.h"
#include "profile.h"
#include "track_encoder.h"

namespace {

constexpr LONG LegacyProfileBitrates[] = {96, 128, 160, 192};
constexpr CONST_STRPTR TrackComment = "Ripped&encoded by Korvane";

struct Settings {
    LONG target;
    LONG quality;
    LONG bitRate;
    LONG engine;
    BOOL mono;
    BOOL fastVBR;
    BOOL cbr;
    BOOL writeMetadata;
};

constexpr Settings DefaultSettings = {
    ProfileKey::Target.defaultValue,  ProfileKey::Quality.defaultValue, ProfileKey::BitRate.defaultValue,
    ProfileKey::Engine.defaultValue,  ProfileKey::Mono.defaultValue,    ProfileKey::FastVBR.defaultValue,
    ProfileKey::CBR.defaultValue,     ProfileKey::WriteMetadata.defaultValue,
};

// LAME's messages are discarded: the plug-in reports nothing but its results.
void SilentReport(const char *, va_list) {}

Settings SettingsFromProfile(PrefsObject *profile)
{
    if (profile == nullptr)
        return DefaultSettings;
    Settings s;
    s.target = ReadSetting(profile, ProfileKey::Target);
    s.quality = ReadSetting(profile, ProfileKey::Quality);
    s.bitRate = ReadSetting(profile, ProfileKey::BitRate);
    s.engine = ReadSetting(profile, ProfileKey::Engine);
    s.mono = ReadSetting(profile, ProfileKey::Mono);
    s.fastVBR = ReadSetting(profile, ProfileKey::FastVBR);
    s.cbr = ReadSetting(profile, ProfileKey::CBR);
    s.writeMetadata = ReadSetting(profile, ProfileKey::WriteMetadata);
    return s;
}

// A built-in profile is an average bit rate; an unknown index averages at 160 kbps.
Settings SettingsFromIndex(ULONG index)
{
    Settings s = DefaultSettings;
    s.cbr = FALSE;
    if (index < std::size(LegacyProfileBitrates))
        s.bitRate = LegacyProfileBitrates[index];
    return s;
}

Settings TakeSettings(const TagItem *tags)
{
    UtilityIFace *utility = Interfaces.IUtility;
    if (const TagItem *item = utility->FindTagItem(KENC_Profile, tags))
        return SettingsFromProfile(reinterpret_cast<PrefsObject *>(item->ti_Data));
    if (const TagItem *item = utility->FindTagItem(KENC_ProfileIndex, tags))
        return SettingsFromIndex(static_cast<ULONG>(item->ti_Data));
    return DefaultSettings;
}

void Configure(lame_global_flags *lame, const Settings &s)
{
    lame_set_quality(lame, s.engine == EngineFast ? 7 : s.engine == EngineHigh ? 2 : 5);
    if (s.mono)
        lame_set_mode(lame, MONO);
    if (s.target != TargetBitrate) {
        lame_set_VBR(lame, s.fastVBR ? vbr_mtrh : vbr_rh);
        lame_set_VBR_q(lame, s.quality);
    } else if (s.cbr) {
        lame_set_VBR(lame, vbr_off);
        lame_set_brate(lame, s.bitRate);
    } else {
        lame_set_VBR(lame, vbr_abr);
        lame_set_VBR_mean_bitrate_kbps(lame, s.bitRate);
    }
}

// Given after lame_init_params, so the texts reach only the ID3 version 1 tag of the flush.
void GiveMetadata(lame_global_flags *lame, const TagItem *tags)
{
    static constexpr struct {
        Tag tag;
        void (*setter)(lame_global_flags *, const char *);
    } Fields[] = {
        {KENC_Artist, id3tag_set_artist},
        {KENC_Album, id3tag_set_album},
        {KENC_Genre, [](lame_global_flags *l, const char *text) { id3tag_set_genre(l, text); }},
        {KENC_Title, id3tag_set_title},
        {KENC_Track, [](lame_global_flags *l, const char *text) { id3tag_set_track(l, text); }},
        {KENC_Year, id3tag_set_year},
    };
    for (const auto &field : Fields) {
        const auto text = reinterpret_cast<CONST_STRPTR>(Interfaces.IUtility->GetTagData(field.tag, 0, tags));
        if (text != nullptr)
            field.setter(lame, text);
    }
    id3tag_set_comment(lame, TrackComment);
}

}  // namespace

TrackEncoder *StartEncodingTagList(FILE *outFile, const TagItem *tags)
{
    ExecIFace *exec = Interfaces.IExec;
    auto *encoder = static_cast<TrackEncoder *>(exec->AllocVecTags(
        sizeof(TrackEncoder), AVT_Type, MEMF_SHARED, AVT_Lock, FALSE, AVT_ClearWithValue, 0, TAG_DONE));
    if (encoder == nullptr)
        return nullptr;

    encoder->mp3Buffer = static_cast<UBYTE *>(exec->AllocVecTags(MP3_BUFFER_SIZE, TAG_DONE));
    if (encoder->mp3Buffer == nullptr) {
        EndEncoding(encoder);
        return nullptr;
    }
    encoder->outFile = outFile;
    encoder->lameFlags = lame_init();
    if (encoder->lameFlags == nullptr) {
        EndEncoding(encoder);
        return nullptr;
    }
    lame_set_errorf(encoder->lameFlags, SilentReport);
    lame_set_debugf(encoder->lameFlags, SilentReport);
    lame_set_msgf(encoder->lameFlags, SilentReport);

    const Settings settings = TakeSettings(tags);
    Configure(encoder->lameFlags, settings);
    if (lame_init_params(encoder->lameFlags) < 0) {
        EndEncoding(encoder);
        return nullptr;
    }
    if (settings.writeMetadata == TRUE)
        GiveMetadata(encoder->lameFlags, tags);
    return encoder;
}

// Called by Korvane for every track, after a successful InitEncoder, with the open output file
// and (tag, data) pairs of pointer-sized words ended by TAG_DONE. The words of a variadic call do
// not lie one after another in memory here, so they are gathered into a tag list first.
KORVANE_EXPORT TrackEncoder *StartEncoding(FILE *outFile, ...)
{
    va_list words;
    va_start(words, outFile);
    va_list counting;
    va_copy(counting, words);
    size_t pairs = 0;
    while (static_cast<Tag>(va_arg(counting, uintptr_t)) != TAG_DONE) {
        (void)va_arg(counting, uintptr_t);
        ++pairs;
    }
    va_end(counting);

    // The count is Korvane's, not outside input, and a pair takes here what its two words took on
    // Korvane's stack for the call, so the copy needs no bound of its own.
    auto *tags = static_cast<TagItem *>(alloca((pairs + 1) * sizeof(TagItem)));
    for (size_t i = 0; i < pairs; ++i) {
        tags[i].ti_Tag = static_cast<Tag>(va_arg(words, uintptr_t));
        tags[i].ti_Data = va_arg(words, uintptr_t);
    }
    va_end(words);
    tags[pairs] = TagItem{TAG_DONE, 0};

    return StartEncodingTagList(outFile, tags);
}
