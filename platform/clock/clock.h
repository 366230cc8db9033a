#pragma once
// The clocks: a monotonic performance counter with its frequency (the frame timer's), and a
// millisecond clock (the player's shot times). Back ends, chosen at link time: quorvik_clock_sdl
// (the machine's monotonic clock through SDL2, no SDL start needed) and quorvik_clock_headless
// (a virtual clock a test advances through HeadlessClock, platform/clock/headless/headless_clock.h).
// Both clocks read the same time, so they never disagree.

#include <cstdint>

// Counts per second of the performance counter; fixed for the run. Always true.
bool ReadPerformanceFrequency(int64_t* countsPerSecond);

// The performance counter: never goes back. Always true (false only for a null pointer).
bool ReadPerformanceCounter(int64_t* count);

// Milliseconds on the counter's time line, wrapping at 2^32 (about 49.7 days): compare two
// readings by their unsigned difference.
uint32_t ReadMillisecondClock();
