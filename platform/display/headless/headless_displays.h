#pragma once
// The headless display list: fixed unless a test replaces it.

#include <cstdint>

struct HeadlessDisplay {
    const char* name;
    int32_t width;
    int32_t height;
};

constexpr int kMaxHeadlessDisplays = 8;

struct HeadlessDisplays {
    // Back to the fixed list: "Headless Display" 1920 x 1080, then "Headless Side Display" 1024 x 768.
    static void Reset();
    // Replaces the list (at most kMaxHeadlessDisplays are kept; names are copied). A count of 0
    // stands for a machine without a display device.
    static void Set(const HeadlessDisplay* displays, int count);
};
