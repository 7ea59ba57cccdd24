// mp3-length FILE: prints the decoded length of an MP3 file in sample frames, its rate and its
// channels, as libmpg123 decodes it (gapless). For checks that compare encoders' output.
#include <cstdio>
#include <exception>

#include "support/audio.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mp3-length FILE\n");
        return 2;
    }
    try {
        const DecodedMp3 mp3 = DecodeMp3(argv[1]);
        std::printf("%zu %ld %d\n", mp3.sampleFrames(), mp3.rate, mp3.channels);
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "mp3-length: %s: %s\n", argv[1], error.what());
        return 1;
    }
}
