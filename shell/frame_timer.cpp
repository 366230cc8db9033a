/*
 * Turns a polled counter into frame grants; Start must come first, since with ticksPerFrame still
 * zero IsFrameDue would grant every poll.
 */
#include "shell/frame_timer.h"

#include "platform/clock/clock.h"

void FrameTimer::Start(int16_t framesPerSecond) {
    rate = framesPerSecond;
    ReadPerformanceFrequency(&frequency);
    ReadPerformanceCounter(&now);
    ticksPerFrame = frequency / (rate >= 1 ? rate : 1);
    nextDue = now + ticksPerFrame;
}

bool FrameTimer::IsFrameDue() {
    ReadPerformanceCounter(&now);
    if (now < nextDue) return false;
    nextDue = now + ticksPerFrame;
    return true;
}
