#pragma once
#include <cstdint>

// A piece of a picture in pixels from its top-left corner. Fractions are cut off (towards zero)
// wherever the values are used as pixel counts.
struct SourceRect {
    float x = 0.0f, y = 0.0f;
    float width = 0.0f, height = 0.0f;
};

// A float used as a pixel count or position: truncated towards zero, and clamped to 0..limit so
// that a negative, huge or not-a-number value can never become a wild index.
inline uint32_t PixelCount(float value, uint32_t limit) {
    if (!(value > 0.0f)) return 0;  // also catches not-a-number
    if (value >= static_cast<float>(limit)) return limit;
    return static_cast<uint32_t>(value);
}
