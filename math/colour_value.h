#pragma once
#include <cstdint>

#include "math/vector3.h"

// A floating-point colour, red, green, blue, alpha, nominally 0 to 1 (the device's colour record).
struct ColourValue {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

// 0x00RRGGBB from colour.x, .y, .z in 0..1: each channel is (int)(c * 255) & 255, truncated
// towards zero, so 0.5 gives 127; the alpha byte is 0. A channel beyond the range of int, or NaN,
// gives 0.
uint32_t FloatColourToRgb(const Vector3& colour);
