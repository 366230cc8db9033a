// The headless clocks: virtual time in nanoseconds, moved by HeadlessClock.

#include "platform/clock/clock.h"
#include "platform/clock/headless/headless_clock.h"

namespace {
constexpr int64_t kNanosecondsPerSecond = 1000000000;
int64_t gFrequency = 1000000;
// The single time line: both clocks are derived from it on each read.
uint64_t gNanoseconds = 0;

// Truncates to whole counts. The product needs 128 bits: at 3,579,545 counts per second 64 bits
// would overflow after about 86 minutes.
int64_t CountAt(uint64_t nanoseconds) {
    return static_cast<int64_t>(static_cast<unsigned __int128>(nanoseconds) * static_cast<uint64_t>(gFrequency) /
                                kNanosecondsPerSecond);
}
}  // namespace

void HeadlessClock::Reset(int64_t countsPerSecond) {
    // AdvanceToCount divides by the frequency, so it must never be 0.
    gFrequency = countsPerSecond >= 1 ? countsPerSecond : 1;
    gNanoseconds = 0;
}

void HeadlessClock::Advance(uint32_t milliseconds) { gNanoseconds += uint64_t{milliseconds} * 1000000; }

void HeadlessClock::AdvanceMicroseconds(uint64_t microseconds) { gNanoseconds += microseconds * 1000; }

void HeadlessClock::AdvanceToCount(int64_t count) {
    // Also turns away negative counts, so the unsigned arithmetic below sees only positive ones.
    if (count <= CountAt(gNanoseconds)) return;
    // The first nanosecond at which the counter reads `count`.
    const auto target = static_cast<unsigned __int128>(count) * kNanosecondsPerSecond;
    // Rounded up: at 3 counts per second, count 1 needs 333,333,334 ns, as one nanosecond less
    // still reads 0.
    uint64_t nanoseconds = static_cast<uint64_t>((target + static_cast<uint64_t>(gFrequency) - 1) /
                                                 static_cast<uint64_t>(gFrequency));
    gNanoseconds = nanoseconds;
}

uint64_t HeadlessClock::Microseconds() { return gNanoseconds / 1000; }

bool ReadPerformanceFrequency(int64_t* countsPerSecond) {
    if (!countsPerSecond) return false;
    *countsPerSecond = gFrequency;
    return true;
}

bool ReadPerformanceCounter(int64_t* count) {
    if (!count) return false;
    *count = CountAt(gNanoseconds);
    return true;
}

uint32_t ReadMillisecondClock() { return static_cast<uint32_t>(gNanoseconds / 1000000); }
