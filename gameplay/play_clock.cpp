/*
 * Subtracts a base reading in unsigned arithmetic, so a wrap of the system counter does no harm.
 */
#include "gameplay/play_clock.h"

#include "platform/clock/clock.h"

namespace {
uint32_t gBase = 0;
}  // namespace

void PlayClock::Start() {
    gBase = ReadMillisecondClock();
}

uint32_t PlayClock::Now() {
    return ReadMillisecondClock() - gBase;
}
