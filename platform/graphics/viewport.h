#pragma once
#include <cstdint>

// The rectangle of the render target that draws map to, and the depth range they map to.
struct Viewport {
    uint32_t x = 0, y = 0;
    uint32_t width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
};
