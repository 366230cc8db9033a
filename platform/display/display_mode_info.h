#pragma once
// One display mode a driver offers.

#include <cstdint>

struct DisplayModeInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t refreshRate = 0;  // 0: the display's own
};
