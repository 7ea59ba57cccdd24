// The editor's texts: label arrays, the window title and the sliders' level display.
#include "editor_state.h"
#include "localized.h"
#include "profile.h"

namespace {

constexpr char BuiltInTitleFormat[] = "Editing profile: %s";

// The title format comes from a catalog file: it may hold "%%" and at most one "%s", the
// conversion that receives the name, and nothing else that would read an argument.
bool IsTitleFormat(CONST_STRPTR format)
{
    int names = 0;
    for (CONST_STRPTR c = format; *c != '\0'; ++c) {
        if (*c != '%')
            continue;
        ++c;
        if (*c == 's')
            ++names;
        else if (*c != '%')
            return false;
    }
    return names <= 1;
}

// The size that a mode text with its colon takes: the text, the colon and the NUL, L + 2 bytes,
// up to the whole buffer, in which a longer label is cut as the title is.
ULONG LabelSize(CONST_STRPTR text, std::size_t bufferSize)
{
    const std::size_t length = Interfaces.INewlib->strlen(text);
    return static_cast<ULONG>(length + 2 < bufferSize ? length + 2 : bufferSize);
}

}  // namespace

void BuildSliderLabels(ProfileEditorState &state)
{
    const LocaleInfo *locale = &Interfaces.localeInfo;
    CONST_STRPTR bitrateText = GetLocalizedString(locale, 7, "Bitrate");
    CONST_STRPTR qualityText = GetLocalizedString(locale, 6, "Quality");
    const ULONG bitrateSize = LabelSize(bitrateText, sizeof state.bitrateLabelText);
    const ULONG qualitySize = LabelSize(qualityText, sizeof state.qualityLabelText);
    Interfaces.IUtility->SNPrintf(state.bitrateLabelText, bitrateSize, "%s:", bitrateText);
    Interfaces.IUtility->SNPrintf(state.qualityLabelText, qualitySize, "%s:", qualityText);
}

void BuildLabelArrays(ProfileEditorState &state)
{
    const LocaleInfo *locale = &Interfaces.localeInfo;
    state.modeLabels[0] = GetLocalizedString(locale, 7, "Bitrate");
    state.modeLabels[1] = GetLocalizedString(locale, 6, "Quality");
    state.modeLabels[2] = nullptr;
    state.engineLabels[0] = GetLocalizedString(locale, 30, "Fast");
    state.engineLabels[1] = GetLocalizedString(locale, 31, "Standard");
    state.engineLabels[2] = GetLocalizedString(locale, 32, "High");
    state.engineLabels[3] = nullptr;
}

void SetWindowTitle(ProfileEditorState &state)
{
    const LocaleInfo *locale = &Interfaces.localeInfo;
    CONST_STRPTR format = GetLocalizedString(locale, 2, BuiltInTitleFormat);
    CONST_STRPTR unknown = GetLocalizedString(locale, 3, "Unknown");
    CONST_STRPTR name = Interfaces.IPrefsObjects->DictGetStringForKey(state.profile, ProfileKey::Name, unknown);
    if (!IsTitleFormat(format))
        format = BuiltInTitleFormat;
    Interfaces.IUtility->SNPrintf(state.titleBuffer, sizeof state.titleBuffer, format, name);
    Interfaces.IIntuition->SetAttrs(state.windowObject, WA_Title, state.titleBuffer, TAG_DONE);
}

namespace {

// The slider passes its level in the message. Unsigned arithmetic gives the 32-bit signed
// result without overflow for any level.
ULONG LevelOf(APTR message)
{
    return static_cast<ULONG>(Interfaces.IUtility->GetTagData(SLIDER_Level, 0, static_cast<const TagItem *>(message)));
}

}  // namespace

// Shows 100 at level 0 (LAME's best VBR quality) down to 10 at level 9.
ULONG QualityLevelHook(Hook *, APTR, APTR message)
{
    return 100u - 10u * LevelOf(message);
}

// Shows the kbps that the editor stores: 16 per level.
ULONG BitrateLevelHook(Hook *, APTR, APTR message)
{
    return LevelOf(message) << 4;
}
