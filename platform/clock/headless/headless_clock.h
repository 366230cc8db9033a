#pragma once
// The headless clock: virtual time that moves only when a test advances it. The performance
// counter and the millisecond clock both read it.

#include <cstdint>

struct HeadlessClock {
    // Time back to 0 and the counter's frequency (counts per second, at least 1; 1,000,000 unless
    // a test picks another, e.g. 3,579,545).
    static void Reset(int64_t countsPerSecond = 1000000);
    static void Advance(uint32_t milliseconds);
    static void AdvanceMicroseconds(uint64_t microseconds);
    // Moves time to the moment the counter reads `count` (never backwards).
    static void AdvanceToCount(int64_t count);
    // Virtual time since Reset, in microseconds.
    static uint64_t Microseconds();
};
