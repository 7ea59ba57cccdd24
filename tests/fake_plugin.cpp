// Shared objects that get past korvane's loader to a varying degree, for its refusals:
// - built plain: an ordinary library;
// - FAKE_IDENTITY: the two data words, but only two of the exports;
// - FAKE_REFUSING: the data words and every export; InitEncoder refuses;
// - FAKE_LEAKING: the same, but InitEncoder opens a library that ClearEncoder never closes;
// - FAKE_UNSET: the two data words in .bss, zero until loaded, not stored in the file;
// - FAKE_STARTUP, with any of the above: start-up code that writes the file named by
//   $KORVANE_STARTUP_MARKER, so a test sees whether anything of the file ran.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#ifdef FAKE_STARTUP
__attribute__((constructor)) static void LeaveMarker()
{
    if (const char *marker = std::getenv("KORVANE_STARTUP_MARKER"); marker != nullptr)
        if (std::FILE *file = std::fopen(marker, "w"); file != nullptr)
            std::fclose(file);
}
#endif

#ifdef FAKE_UNSET
__attribute__((used)) static char magicWord[4] __asm__("KorvaneEncoderMagic");
__attribute__((used)) static int32_t apiVersionWord __asm__("KorvaneEncoderAPIVersion");
#endif

#if defined(FAKE_IDENTITY) || defined(FAKE_REFUSING) || defined(FAKE_LEAKING)
#include "korvane/encoder.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

__attribute__((used)) static const char magicWord[4] __asm__("KorvaneEncoderMagic") = {
    KorvaneEncoderMagicText[0], KorvaneEncoderMagicText[1], KorvaneEncoderMagicText[2], KorvaneEncoderMagicText[3]};
__attribute__((used)) static const int32_t apiVersionWord __asm__("KorvaneEncoderAPIVersion") =
    KorvaneEncoderAPIVersion;

EXPORT BOOL InitEncoder(const EncoderInitData *initData)
{
#ifdef FAKE_LEAKING
    initData->iExec->OpenLibrary("intuition.library", 52);
    return TRUE;
#else
    (void)initData;
    return FALSE;
#endif
}

EXPORT BOOL EncodeData(TrackEncoder *, ULONG, APTR, LONG)
{
    return FALSE;
}

#ifndef FAKE_IDENTITY
EXPORT void ClearEncoder(void) {}

EXPORT EncoderInformation *GetEncoderInformation(void)
{
    static EncoderInformation information{};
    return &information;
}

EXPORT CONST_STRPTR *GetEncoderProfilesArray(void)
{
    static CONST_STRPTR names[] = {nullptr};
    return names;
}

EXPORT TrackEncoder *StartEncoding(FILE *, ...)
{
    return nullptr;
}

EXPORT void EndEncoding(TrackEncoder *) {}

EXPORT BOOL EditEncoderProfile(PrefsObject *)
{
    return FALSE;
}
#endif
#endif

extern "C" int fake_plugin_function()
{
    return 1;
}
