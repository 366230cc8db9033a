#pragma once
// The sample format record of a sound buffer and of a .wav file's "fmt " chunk, in the file's
// byte layout: 18 bytes, packed, followed in memory by `extraSize` extra bytes for formats other
// than PCM. The WAV reader allocates it; sound buffers only read it.

#include <cstdint>

constexpr uint16_t kWaveFormatPcm = 1;

struct __attribute__((packed)) WaveFormat {
    uint16_t formatTag;           // kWaveFormatPcm for plain samples
    uint16_t channels;            // 1 mono, 2 stereo (left first)
    uint32_t samplesPerSecond;    // frames per second
    uint32_t averageBytesPerSecond;
    uint16_t blockAlign;          // bytes per frame: channels x bitsPerSample / 8
    uint16_t bitsPerSample;       // 8 (unsigned, 128 is silence) or 16 (signed)
    uint16_t extraSize;           // bytes that follow the record; 0 for PCM
};
static_assert(sizeof(WaveFormat) == 18, "the format record is 18 bytes");
