// The encoder plug-in protocol of Korvane: what the ripper passes to an encoder and what it gets back.
#pragma once

#include <cstdio>

#include "amiga/exec.h"
#include "amiga/newlib.h"
#include "amiga/utility.h"

struct PrefsObject;
struct TrackEncoder;  // opaque to Korvane

// What Korvane hands to InitEncoder; valid only during that call.
struct EncoderInitData {
    ExecIFace *iExec;
    APTR hostReserved;
    UtilityIFace *iUtility;
    NewlibIFace *iNewlib;
};

// Six text pointers, read by position.
struct EncoderInformation {
    CONST_STRPTR displayName;
    CONST_STRPTR fileExtension;
    CONST_STRPTR author;
    CONST_STRPTR description;
    CONST_STRPTR credits;
    CONST_STRPTR versionText;
};

// Tags of StartEncoding.
enum : Tag {
    KENC_Album = TAG_USER + 0,
    KENC_Artist = TAG_USER + 1,
    KENC_Title = TAG_USER + 2,
    KENC_Genre = TAG_USER + 4,
    KENC_Year = TAG_USER + 5,
    KENC_Track = TAG_USER + 6,
    KENC_ProfileIndex = TAG_USER + 7,  // built-in profile 0 to 3
    KENC_Profile = TAG_USER + 8,       // a profile dictionary
};

constexpr ULONG KorvaneEncoderAPIVersion = 2;
constexpr char KorvaneEncoderMagicText[4] = {'K', 'o', 'r', 'v'};

// The exports, as Korvane calls them. StartEncoding takes (tag, data) pairs, each a
// pointer-sized word (uintptr_t), ended by TAG_DONE.
extern "C" {
typedef BOOL InitEncoderFunc(const EncoderInitData *initData);
typedef void ClearEncoderFunc(void);
typedef EncoderInformation *GetEncoderInformationFunc(void);
typedef CONST_STRPTR *GetEncoderProfilesArrayFunc(void);
typedef TrackEncoder *StartEncodingFunc(FILE *outFile, ...);
typedef BOOL EncodeDataFunc(TrackEncoder *encoder, ULONG reserved, APTR samples, LONG byteCount);
typedef void EndEncodingFunc(TrackEncoder *encoder);
typedef BOOL EditEncoderProfileFunc(PrefsObject *profile);
}
