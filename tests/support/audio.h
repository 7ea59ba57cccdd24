// Test audio: generated signals, audio files written with libsndfile, MP3 files decoded with
// libmpg123 (an independent decoder).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Interleaved stereo: a sine on the left, another on the right, at a third of full scale.
std::vector<int16_t> StereoSines(double seconds, double leftHz, double rightHz, int rate = 44100);

// Writes interleaved 16-bit samples as an audio file. format: libsndfile's SF_FORMAT_ major type
// (SF_FORMAT_WAV by default); bits 8 (WAV only), 16, 24 or 32, the samples scaled to that width.
void WriteAudio(const std::string &path, const std::vector<int16_t> &samples, int rate, int channels,
                int bits = 16, int format = 0);
void WriteWav(const std::string &path, const std::vector<int16_t> &samples, int rate, int channels, int bits = 16);
// The samples as Korvane hands them to the plug-in: little-endian 16-bit words.
std::vector<uint8_t> LittleEndian(std::span<const int16_t> samples);
// Headerless little-endian 16-bit samples.
void WriteRawLittleEndian(const std::string &path, const std::vector<int16_t> &samples);

struct DecodedMp3 {
    std::vector<int16_t> samples;     // interleaved, gapless: LAME's delay and padding removed
    long rate = 0;
    int channels = 0;
    std::vector<int> frameBitrates;   // kbps of every MPEG audio frame, in order
    int vbr = -1;                     // the stream's mpg123_vbr: MPG123_CBR, MPG123_VBR or MPG123_ABR
    int abrRate = 0;                  // kbps aimed at by an average bit rate stream
    int mode = -1;                    // mpg123_mode of the first frame

    std::size_t sampleFrames() const { return channels == 0 ? 0 : samples.size() / static_cast<std::size_t>(channels); }
};

// Decodes the whole file; throws std::runtime_error with libmpg123's message.
DecodedMp3 DecodeMp3(const std::string &path);

// The file's bytes; throws std::runtime_error when it cannot be read.
std::vector<uint8_t> ReadFile(const std::string &path);

// Signal-to-noise ratio in dB of a decoded signal against the original, sample by sample.
double SignalToNoise(const std::vector<int16_t> &original, const std::vector<int16_t> &decoded);
