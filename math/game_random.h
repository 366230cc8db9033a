#pragma once
#include <cstdint>

// The game's one pseudo-random generator: state = state * 214013 + 2531011 (mod 2^32), result
// (state >> 16) & 0x7FFF. Seeded once at start-up, so every run draws the same sequence.
class GameRandom {
public:
    static void Seed(uint32_t seed);
    static int Next();  // 0 to 32767
};
