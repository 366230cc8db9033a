#pragma once
// A rectangle in pixels: left and top inside, right and bottom one past the last column and row.

#include <cstdint>

struct WindowRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};
