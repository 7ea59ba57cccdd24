// One track's encoder: what StartEncoding builds and EndEncoding releases.
#pragma once

#include <cstdio>

#include <lame/lame.h>

#include "interface_set.h"

constexpr ULONG MP3_BUFFER_SIZE = 0x80000;

struct TrackEncoder {
    lame_global_flags *lameFlags;  // NULL until lame_init succeeded
    UBYTE *mp3Buffer;              // MP3_BUFFER_SIZE bytes; NULL until allocated
    FILE *outFile;                 // Korvane's, never closed here
};

// StartEncoding's whole set-up on a tag list; NULL on failure, with everything it had allocated released.
TrackEncoder *StartEncodingTagList(FILE *outFile, const TagItem *tags);
