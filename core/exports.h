// The plug-in's exported functions, in the form Korvane calls them.
#pragma once

#include "interface_set.h"
#include "korvane/encoder.h"

KORVANE_EXPORT void _start(void);
KORVANE_EXPORT BOOL InitEncoder(const EncoderInitData *initData);
KORVANE_EXPORT void ClearEncoder(void);
KORVANE_EXPORT EncoderInformation *GetEncoderInformation(void);
KORVANE_EXPORT CONST_STRPTR *GetEncoderProfilesArray(void);
KORVANE_EXPORT TrackEncoder *StartEncoding(FILE *outFile, ...);
KORVANE_EXPORT BOOL EncodeData(TrackEncoder *encoder, ULONG reserved, APTR samples, LONG byteCount);
KORVANE_EXPORT void EndEncoding(TrackEncoder *encoder);
KORVANE_EXPORT BOOL EditEncoderProfile(PrefsObject *profile);
