/*
 * Turns colour masks into shifts and widths, then packs 8-bit channels with them. A layout packs
 * everything to 0 until FromMasks has filled it, and the short PackColour reads
 * GlobalColourLayout, so its result follows whatever layout was stored there last.
 */
#include "render/surface_colour_layout.h"

#include "render/render_globals.h"

SurfaceColourLayout GlobalColourLayout;

namespace {
void Measure(uint32_t mask, uint32_t& shift, uint32_t& width) {
    shift = 0;
    width = 0;
    if (mask == 0) return;
    // A zero mask would never leave this loop, hence the return above. Mask 0x07E0 gives shift 5,
    // then width 6.
    while (!(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    while (mask & 1u) {
        mask >>= 1;
        ++width;
    }
}

uint32_t PackChannel(uint8_t value, uint32_t shift, uint32_t width) {
    if (width == 0) return 0;
    // At width 5, 255 becomes 31. Above 8, 8 - width would wrap round.
    const uint32_t kept = width >= 8 ? value : static_cast<uint32_t>(value) >> (8 - width);
    return shift >= 32 ? 0 : kept << shift;
}
}  // namespace

void SurfaceColourLayout::FromMasks(uint32_t red, uint32_t green, uint32_t blue) {
    redMask = red;
    greenMask = green;
    blueMask = blue;
    Measure(red, redShift, redWidth);
    Measure(green, greenShift, greenWidth);
    Measure(blue, blueShift, blueWidth);
}

uint32_t PackColour(const SurfaceColourLayout& layout, uint8_t red, uint8_t green, uint8_t blue) {
    return PackChannel(red, layout.redShift, layout.redWidth) | PackChannel(green, layout.greenShift, layout.greenWidth) |
           PackChannel(blue, layout.blueShift, layout.blueWidth);
}

uint32_t PackColour(uint8_t red, uint8_t green, uint8_t blue) {
    return PackColour(GlobalColourLayout, red, green, blue);
}
