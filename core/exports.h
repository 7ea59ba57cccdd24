// The plug-in's exported functions, declared with the types Korvane calls them through.
#pragma once

#include "interface_set.h"
#include "korvane/encoder.h"

KORVANE_EXPORT void _start(void);

// Through the protocol's function types, so that a definition of another type does not compile.
KORVANE_EXPORT InitEncoderFunc InitEncoder;
KORVANE_EXPORT ClearEncoderFunc ClearEncoder;
KORVANE_EXPORT GetEncoderInformationFunc GetEncoderInformation;
KORVANE_EXPORT GetEncoderProfilesArrayFunc GetEncoderProfilesArray;
KORVANE_EXPORT StartEncodingFunc StartEncoding;
KORVANE_EXPORT EncodeDataFunc EncodeData;
KORVANE_EXPORT EndEncodingFunc EndEncoding;
KORVANE_EXPORT EditEncoderProfileFunc EditEncoderProfile;
