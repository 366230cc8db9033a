#pragma once
// One sound effect: a .wav file's samples in a static buffer of the sound output, in the file's own
// format (the output converts while mixing). Loaded at start-up, played on game events, released
// at shutdown before the SoundDevice.
//
// Without a sound device, or when its file was missing or damaged, an effect has no buffer and
// Play does nothing: the game goes on without that sound.

#include <cstdint>

#include "audio/wav_file_reader.h"
#include "platform/riff/riff_chunk.h"
#include "platform/sound/sound_buffer.h"

struct SoundEffect {
    WaveFormatBlock format;                // the file's sample format; owned, tracked
    RiffChunk riffChunk;                   // the file's "RIFF" chunk, from the last load
    RiffChunk dataChunk;                   // its "data" chunk, counted down while loading
    SoundBufferDescription description{};  // what the buffer was created from
    SoundBuffer* buffer = nullptr;         // the samples, or nullptr when there is nothing to play

    // Empty: no format, no buffer (releasing whatever the effect held).
    void Init();

    // Reads `path` (a data path) whole into a new buffer of the global sound device, first
    // releasing whatever the effect held. Reports nothing: on any failure (no device, a missing or
    // damaged file, a buffer that cannot be made, samples cut short by the end of the file) the
    // effect is left empty, and the file is closed in every case.
    void Load(const char* path);

    // Starts the effect from its beginning; an effect still playing is cut and starts again, so it
    // never sounds twice at once. Allocates nothing. Does nothing without a buffer.
    void Play();

    // Releases the buffer and the format. Harmless when never loaded or already released.
    void Release();
};
