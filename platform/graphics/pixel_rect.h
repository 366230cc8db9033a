#pragma once
#include <cstdint>

// A rectangle in pixels: left <= x < right, top <= y < bottom.
struct PixelRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
