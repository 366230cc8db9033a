#include "math/colour_value.h"

uint32_t FloatColourToRgb(const Vector3& colour) {
    const uint32_t r = static_cast<uint32_t>(static_cast<int>(colour.x * 255.0f)) & 255u;
    const uint32_t g = static_cast<uint32_t>(static_cast<int>(colour.y * 255.0f)) & 255u;
    const uint32_t b = static_cast<uint32_t>(static_cast<int>(colour.z * 255.0f)) & 255u;
    return (r << 16) | (g << 8) | b;
}
