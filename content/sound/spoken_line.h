#pragma once
// A line of speech from the system's speech synthesizer (espeak-ng), run at build time and read back
// as a sound. Whoever asks for one has a synthesized stand-in ready: the build goes on without it.

#include "content/sound/synth_buffer.h"

struct SpokenLine {
    // Speaks `text` with `program` (found on PATH) into `out` at kSoundRate, the silence around it
    // trimmed. False, with `out` unchanged, when the program is missing or fails, or its file is not
    // 16-bit PCM speech. The same program version always gives the same samples.
    static bool Render(const char* program, const char* text, SynthBuffer& out);
};
