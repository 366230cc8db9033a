#pragma once
// Milliseconds since the game started, for the launch times of the player's shots and the start
// of super plasma. Kept as whole numbers from the program's own start, so two readings compare
// exactly however long the machine has been up; Later compares by the signed difference, which
// stays right across the counter's wrap after 49 days of play.

#include <cstdint>

struct PlayClock {
    // Takes the present moment as 0. Start-up calls it once.
    static void Start();
    // Milliseconds since Start.
    static uint32_t Now();
    // Whether reading `a` was taken after reading `b`.
    static bool Later(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }
};
