#pragma once
// The game's 22 sound effects, each drawn by its own recipe of oscillators, noise, envelopes and
// filters, and finished the same way: no steady offset, no click at either end, and a loudness
// chosen for the effect (the frequent sounds quieter than the big moments) with the peak kept below
// full scale, so nothing clips.

#include "content/sound/synth_buffer.h"

constexpr int kSoundEffectCount = 22;

struct SoundRecipes {
    // The file name under "Data/sound/" of effect i (0 to 21), in the order the game loads them.
    static const char* FileName(int i);
    // Effect i, finished and ready to store. `speechProgram` speaks the lines that have words
    // ("Game over", "Extra ship"); when it is null or fails, a synthesized stand-in takes their place.
    static SynthBuffer Render(int i, const char* speechProgram);
    // Writes every effect as "Data/sound/<name>.wav" (16-bit mono PCM at kSoundRate); false, after
    // saying why on stderr, when a file cannot be written.
    static bool WriteAll(const char* speechProgram);
};
