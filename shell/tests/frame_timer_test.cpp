// The frame timer on the headless clock: the period, the first grant, and re-basing after a stall.
#include <gtest/gtest.h>

#include "platform/clock/headless/headless_clock.h"
#include "shell/frame_timer.h"

// 3579545 / 30 leaves a remainder of 5 counts, which the period drops; the due time is then built
// from the whole number 119318.
TEST(FrameTimer, PeriodDropsTheRemainderOfTheDivision) {
    HeadlessClock::Reset(3579545);
    FrameTimer timer;
    timer.Start(30);
    EXPECT_EQ(timer.ticksPerFrame, 119318);
    EXPECT_EQ(timer.nextDue, timer.now + 119318);
}

// One count short of the period is still too early, and the exact count is enough. The second
// question at that same count fails because the grant has already moved the due time on.
TEST(FrameTimer, FirstFrameIsDueOnePeriodAfterTheStart) {
    HeadlessClock::Reset(1000000);
    FrameTimer timer;
    timer.Start(30);  // 33,333 counts
    EXPECT_FALSE(timer.IsFrameDue());
    HeadlessClock::AdvanceToCount(33332);
    EXPECT_FALSE(timer.IsFrameDue());
    HeadlessClock::AdvanceToCount(33333);
    EXPECT_TRUE(timer.IsFrameDue());
    EXPECT_FALSE(timer.IsFrameDue()) << "asked twice at once: only one frame";
}

// The grant comes at count 167665, so the next frame is due at 200998, not at 199998 where the old
// rhythm would have put it.
TEST(FrameTimer, AStallGrantsOneFrameAndRebasesOnTheGrant) {
    HeadlessClock::Reset(1000000);
    FrameTimer timer;
    timer.Start(30);
    HeadlessClock::AdvanceToCount(5 * 33333 + 1000);  // several periods late
    EXPECT_TRUE(timer.IsFrameDue());
    EXPECT_FALSE(timer.IsFrameDue()) << "no extra frames to catch up";
    EXPECT_EQ(timer.nextDue, 5 * 33333 + 1000 + 33333);
    HeadlessClock::AdvanceToCount(timer.nextDue - 1);
    EXPECT_FALSE(timer.IsFrameDue());
    HeadlessClock::AdvanceToCount(timer.nextDue);
    EXPECT_TRUE(timer.IsFrameDue());
}

// A rate of 0 gives the same period as a rate of 1: the whole second of 1000000 counts.
TEST(FrameTimer, ARateBelowOneDoesNotDivideByZero) {
    HeadlessClock::Reset(1000000);
    FrameTimer timer;
    timer.Start(0);
    EXPECT_EQ(timer.ticksPerFrame, 1000000);
}
