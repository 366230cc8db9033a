// The SDL2 clocks: SDL's performance counter (a monotonic clock), the milliseconds derived from
// it so the two agree.

#include <SDL.h>

#include "platform/clock/clock.h"

bool ReadPerformanceFrequency(int64_t* countsPerSecond) {
    if (!countsPerSecond) return false;
    *countsPerSecond = static_cast<int64_t>(SDL_GetPerformanceFrequency());
    return true;
}

bool ReadPerformanceCounter(int64_t* count) {
    if (!count) return false;
    *count = static_cast<int64_t>(SDL_GetPerformanceCounter());
    return true;
}

uint32_t ReadMillisecondClock() {
    const uint64_t counts = SDL_GetPerformanceCounter();
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    // Whole seconds and the rest apart, so the product cannot overflow.
    const uint64_t milliseconds = counts / frequency * 1000 + counts % frequency * 1000 / frequency;
    return static_cast<uint32_t>(milliseconds);
}
