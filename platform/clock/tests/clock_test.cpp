// The headless clocks: both read one virtual time line, exactly.

#include <gtest/gtest.h>

#include "platform/clock/clock.h"
#include "platform/clock/headless/headless_clock.h"

TEST(HeadlessClockTest, CounterAndMillisecondsFollowOneTimeLine) {
    struct Case { int64_t frequency; uint32_t advanceMs; int64_t expectedCount; uint32_t expectedMs; };
    // In the last row the counter has reached only 1 while the millisecond clock reads 1999, so
    // the milliseconds cannot come from the truncated count.
    static const Case kCases[] = {
        {1000000, 0, 0, 0},
        {1000000, 33, 33000, 33},
        {3579545, 1000, 3579545, 1000},
        {3579545, 33, 118124, 33},  // 3579545 * 0.033 = 118124.985: the counter truncates
        {1, 1999, 1, 1999},
    };
    for (const Case& c : kCases) {
        // Puts time back to 0, so no case inherits the time of the one before.
        HeadlessClock::Reset(c.frequency);
        HeadlessClock::Advance(c.advanceMs);
        // Starting at -1 proves that the expected 0 of the first row was really written.
        int64_t frequency = 0, count = -1;
        ASSERT_TRUE(ReadPerformanceFrequency(&frequency));
        ASSERT_TRUE(ReadPerformanceCounter(&count));
        EXPECT_EQ(frequency, c.frequency);
        EXPECT_EQ(count, c.expectedCount) << c.frequency << " " << c.advanceMs;
        EXPECT_EQ(ReadMillisecondClock(), c.expectedMs);
    }
}

TEST(HeadlessClockTest, AdvancingToACountLandsOnItAndNeverGoesBack) {
    HeadlessClock::Reset(3579545);
    // 3579545 / 30 is 119318.17, cut to a whole count.
    HeadlessClock::AdvanceToCount(119318);  // one frame at 30 per second
    int64_t count = 0;
    ReadPerformanceCounter(&count);
    EXPECT_EQ(count, 119318);
    // A count already passed must leave time where it is.
    HeadlessClock::AdvanceToCount(5);
    ReadPerformanceCounter(&count);
    EXPECT_EQ(count, 119318);
    EXPECT_FALSE(ReadPerformanceCounter(nullptr));
    EXPECT_FALSE(ReadPerformanceFrequency(nullptr));
    HeadlessClock::Reset(0);  // refused frequency: 1 count per second instead of a division by zero
    ReadPerformanceFrequency(&count);
    EXPECT_EQ(count, 1);
}

TEST(HeadlessClockTest, MillisecondClockWrapsLikeA32BitCounter) {
    HeadlessClock::Reset();
    HeadlessClock::Advance(0xFFFFFFFFu);
    const uint32_t before = ReadMillisecondClock();
    HeadlessClock::Advance(10);
    // The clock has wrapped to 9, and 9 - 4294967295 modulo 2^32 is 10.
    EXPECT_EQ(static_cast<uint32_t>(ReadMillisecondClock() - before), 10u);
}
