#pragma once
#include <cstdint>

// A surface's pixel format, 32 bytes. For colour formats (kPixelFormatRgb) the masks are the
// channels'. For depth formats (kPixelFormatZBuffer, plus kPixelFormatStencil when a stencil part
// exists) `bitCount` is the depth+stencil bits, `redMask` the stencil bit count, `greenMask` the
// depth mask and `blueMask` the stencil mask.
struct PixelFormatDesc {
    uint32_t size = 0;       // 32 when filled
    uint32_t flags = 0;
    uint32_t fourCC = 0;
    uint32_t bitCount = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
};
static_assert(sizeof(PixelFormatDesc) == 32, "pixel format records are 32 bytes");
