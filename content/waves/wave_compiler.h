#pragma once
// Compiles the readable wave description (content/waves/waves.txt) into the 49 wave files.
//
// The description is a list of waves, each headed "wave N" (1 to 49, in order), with its five
// numbers as "name value" lines and a "grid" line followed by 11 rows of 10 cells, the farthest
// row first. A cell is "." (empty) or the letter of an alien kind: S squid, F face, L legs,
// X scorpion, O octo. "#" starts a comment; blank lines are ignored.
//
// Besides the layout, every wave must keep the rules the game relies on:
//   - 1 to 50 aliens;
//   - fireMaxInterval above fireMinInterval (the shot interval is drawn from the difference),
//     fireMinInterval and diverFireInterval at least 1 frame;
//   - 0 < baseSpeed <= topSpeed <= kMaxMarchSpeed;
//   - an alien in one of the rows 0 to kLastGuardRow: the fly-in from those rows takes longer than
//     the fade-in that opens the wave, and a wave whose last alien dies during that fade never ends.

#include <cstddef>
#include <string>

#include "content/waves/wave_file.h"

constexpr float kMaxMarchSpeed = 4.0f;
constexpr int kLastGuardRow = 3;

struct WaveCompiler {
    // Fills `waves` from the description and returns true; otherwise returns false with one line in
    // `error` naming the source, the line and the wave at fault. `sourceName` prefixes the message.
    static bool Compile(const char* text, size_t length, const char* sourceName,
                        WaveFile (&waves)[kWaveCount], std::string& error);
};
