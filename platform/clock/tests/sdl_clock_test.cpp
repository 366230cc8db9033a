// The machine's clocks: monotonic, and the two agree.

#include <gtest/gtest.h>
#include <time.h>

#include "platform/clock/clock.h"

TEST(SdlClockTest, CounterIsMonotonicAndMillisecondsAgreeWithIt) {
    int64_t frequency = 0, first = 0, second = 0;
    ASSERT_TRUE(ReadPerformanceFrequency(&frequency));
    ASSERT_GT(frequency, 0);
    ASSERT_TRUE(ReadPerformanceCounter(&first));
    const uint32_t firstMs = ReadMillisecondClock();
    // 20,000,000 ns is 20 ms, or 1/50 second, hence frequency / 50 below.
    timespec pause{0, 20000000};
    nanosleep(&pause, nullptr);
    ASSERT_TRUE(ReadPerformanceCounter(&second));
    const uint32_t secondMs = ReadMillisecondClock();
    EXPECT_GE(second - first, frequency / 50);  // at least the 20 ms slept
    const int64_t counterMs = (second - first) * 1000 / frequency;
    // The two clocks are read one after the other and both values are truncated, so a small
    // difference is allowed.
    EXPECT_NEAR(static_cast<double>(secondMs - firstMs), static_cast<double>(counterMs), 2.0);
}
