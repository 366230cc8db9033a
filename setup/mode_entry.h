#pragma once
// One display mode a driver offers, as the resolution list shows it ("640x480").

#include <cstdint>

struct ModeEntry {
    char text[24] = {};  // width, "x", height in decimal
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;  // always 16
};
