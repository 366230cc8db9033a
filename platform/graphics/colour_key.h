#pragma once
#include <cstdint>

// A colour key range in the surface's own pixel format; the device keys on `low` (the game sets
// single keys, low == high).
struct ColourKey {
    uint32_t low = 0;
    uint32_t high = 0;
};
