// EncodeData and EndEncoding: samples to MP3 data in Korvane's file, and the end of a track.
#include "byte_order.h"
#include "exports.h"
#include "track_encoder.h"

// Converts the buffer's whole stereo frames in place, encodes them and writes LAME's output.
// TRUE when LAME accepted them and every byte it produced was written.
KORVANE_EXPORT BOOL EncodeData(TrackEncoder *encoder, ULONG, APTR samples, LONG byteCount)
{
    if (byteCount < 0)
        return FALSE;
    const int frames = byteCount / 4;  // trailing bytes of a partial frame are dropped
    SamplesToProcessorOrder(static_cast<uint8_t *>(samples), static_cast<size_t>(frames));

    const int produced = lame_encode_buffer_interleaved(encoder->lameFlags, static_cast<short *>(samples), frames,
                                                        encoder->mp3Buffer, MP3_BUFFER_SIZE);
    if (produced < 0)
        return FALSE;
    const size_t written = Interfaces.INewlib->fwrite(encoder->mp3Buffer, 1, static_cast<size_t>(produced),
                                                      encoder->outFile);
    return static_cast<ULONG>(written) == static_cast<ULONG>(produced);
}

// Called by Korvane once per track; also the release of a partly built encoder. Flushes LAME,
// writes its last frames, lets it rewrite the information frame, and frees everything.
KORVANE_EXPORT void EndEncoding(TrackEncoder *encoder)
{
    if (encoder->lameFlags != nullptr) {
        const int produced = lame_encode_flush(encoder->lameFlags, encoder->mp3Buffer, MP3_BUFFER_SIZE);
        if (produced >= 0)
            Interfaces.INewlib->fwrite(encoder->mp3Buffer, 1, static_cast<size_t>(produced), encoder->outFile);
        lame_mp3_tags_fid(encoder->lameFlags, encoder->outFile);
        lame_close(encoder->lameFlags);
    }
    if (encoder->mp3Buffer != nullptr)
        Interfaces.IExec->FreeVec(encoder->mp3Buffer);
    Interfaces.IExec->FreeVec(encoder);
}
