#pragma once
// The channel layout of a 16-bit surface, worked out from its colour masks. One shared record is
// overwritten by every conversion into a texture surface (GlobalColourLayout).

#include <cstdint>

struct SurfaceColourLayout {
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    uint32_t redShift = 0, greenShift = 0, blueShift = 0;   // zero bits below each mask
    uint32_t redWidth = 0, greenWidth = 0, blueWidth = 0;   // one bits in each mask

    // Fills the record from the three masks (an empty mask gets shift and width 0).
    void FromMasks(uint32_t red, uint32_t green, uint32_t blue);
};

// Each 0-255 channel loses its low 8 - width bits (no rounding) and moves to its shift; the three
// are or-ed. On 5-6-5, (0, 255, 255) packs to 0x07FF; on 5-5-5 to 0x03FF.
uint32_t PackColour(const SurfaceColourLayout& layout, uint8_t red, uint8_t green, uint8_t blue);
// The same in the layout of the last converted surface.
uint32_t PackColour(uint8_t red, uint8_t green, uint8_t blue);
