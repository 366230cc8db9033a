#pragma once
// Stores a sound as a plain RIFF/WAVE file: a "fmt " chunk (PCM, 16-bit, mono) and a "data" chunk.

#include <cstdint>
#include <vector>

struct WavFileWriter {
    // Creates or replaces the file at a data path; false, after saying why on stderr, when it
    // cannot be written completely.
    static bool Write(const char* gamePath, const std::vector<int16_t>& samples, int sampleRate);
    // The file's bytes.
    static std::vector<uint8_t> Image(const std::vector<int16_t>& samples, int sampleRate);
};
