#include "math/colour_value.h"

namespace {
// (int)(c * 255) & 255. A channel whose product no int holds (a huge or NaN colour read from a
// damaged file) gives 0, the value the processor's own conversion reports for it, instead of a
// conversion the language leaves undefined.
uint32_t Channel(float c) {
    const float v = c * 255.0f;
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
    return static_cast<uint32_t>(static_cast<int>(v)) & 255u;
}
}  // namespace

uint32_t FloatColourToRgb(const Vector3& colour) {
    return (Channel(colour.x) << 16) | (Channel(colour.y) << 8) | Channel(colour.z);
}
