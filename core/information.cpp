// Localized texts, the encoder information record and the built-in profile names.
#include "exports.h"
#include "localized.h"

CONST_STRPTR GetLocalizedString(const LocaleInfo *localeInfo, LONG number, CONST_STRPTR defaultText)
{
    LocaleIFace *locale = Interfaces.ILocale;
    if (locale == nullptr)
        return defaultText;
    return locale->GetCatalogStr(localeInfo->catalog, number, defaultText);
}

namespace {

constexpr LONG DescriptionTextNumber = 26;
constexpr LONG CreditsTextNumber = 27;

constexpr char BuiltInDescription[] = "MP3 encoder plugin based on LAME (AltiVec version)";
constexpr char BuiltInCredits[] =
    "LAME is copyright (c) 1999-2017 Mike Cheng, Mark Taylor and the LAME project.\n"
    "Licensed under the LGPL.\n"
    "AmigaOS 4 port and AltiVec optimisation by Venmire.";

EncoderInformation Information = {
    "MP3 [AltiVec]", ".mp3", "Venmire", nullptr, nullptr, "mp3.encoder 1.6",
};

CONST_STRPTR EncoderProfileNames[] = {"96 kbps", "128 kbps", "160 kbps", "192 kbps", nullptr};

}  // namespace

// Korvane's listing of the plug-in; works in every state. The two localized fields are
// fetched anew on every call.
KORVANE_EXPORT EncoderInformation *GetEncoderInformation(void)
{
    Information.description = GetLocalizedString(&Interfaces.localeInfo, DescriptionTextNumber, BuiltInDescription);
    Information.credits = GetLocalizedString(&Interfaces.localeInfo, CreditsTextNumber, BuiltInCredits);
    return &Information;
}

// The names of the built-in profiles, by legacy profile index, then NULL. Never localized.
KORVANE_EXPORT CONST_STRPTR *GetEncoderProfilesArray(void)
{
    return EncoderProfileNames;
}
