#pragma once
// Paces the game at a fixed number of frames per second on the platform's performance counter.
// The game's logic advances exactly one step per granted frame, so this timer alone sets its speed.

#include <cstdint>

struct FrameTimer {
    int64_t frequency = 0;      // counter counts per second
    int64_t ticksPerFrame = 0;  // frequency / rate, the remainder dropped
    int64_t now = 0;            // the counter as the last operation read it
    int64_t nextDue = 0;        // the counter value at or after which the next frame is due
    int16_t rate = 0;           // frames per second

    // The first frame is due one period after the start, not at once. A rate below 1 is taken as
    // 1 (a period of a whole second) rather than dividing by zero.
    void Start(int16_t framesPerSecond);

    // True when a frame is due, and then the next one is due one period from now. Re-based on the
    // grant, not advanced by a period: a late frame delays every later frame, so the game slows
    // down rather than running extra frames to catch up.
    bool IsFrameDue();
};
