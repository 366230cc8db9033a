#pragma once
// An uncompressed 8-bit .bmp picture read into memory: palette and one byte per pixel, rows from
// the top down without padding. Short-lived: a texture creation builds one, converts a piece of it
// into a surface and releases it.
//
// Files come from the game's Data folder and from players' image editors, so nothing in them is
// trusted: a file is refused (width and height 0, no pixels) unless it is an uncompressed 8-bit
// picture with a palette, 1 to kMaxSide pixels each way, whose rows all lie inside the file. The
// pixels start at the file header's pixel offset; the palette follows the info header and holds
// the info header's colour count (256 when it says 0). A pixel index past the palette's colours
// reads as colour 0.

#include <cstdint>

#include "diag/owned.h"
#include "render/source_rect.h"

class Surface;

struct PaletteEntry {
    uint8_t red = 0, green = 0, blue = 0, reserved = 0;
};

// The 40-byte info header as stored in the file (little-endian fields).
struct BmpInfoHeader {
    uint32_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t xPixelsPerMetre = 0;
    int32_t yPixelsPerMetre = 0;
    uint32_t coloursUsed = 0;
    uint32_t coloursImportant = 0;
};

struct BmpImage {
    static constexpr int32_t kMaxSide = 8192;
    static constexpr uint32_t kPaletteSize = 256;

    uint16_t fileType = 0;
    uint32_t fileSize = 0;
    uint16_t reserved1 = 0, reserved2 = 0;
    uint32_t pixelOffset = 0;
    BmpInfoHeader infoHeader;
    int32_t width = 0;
    int32_t height = 0;              // always the picture's height (rows top down) once loaded
    uint32_t bitCount = 0;
    uint32_t paletteSize = 0;        // colours the file's palette holds
    OwnedArray<PaletteEntry> palette;  // always kPaletteSize entries once loaded
    OwnedArray<uint8_t> pixels;      // width x height palette indices

    // No palette, no pixels, sizes 0.
    void Init();
    // Reads a picture (a data path). False, with the image left empty, for a file that cannot be
    // opened or is refused (see above).
    bool Load(const char* path);
    // Writes the piece `rect` of the picture (clipped to the picture) as 16-bit pixels into the top
    // left of `surface`, in the surface's own channel layout (which becomes GlobalColourLayout).
    // Writes nothing past the surface's size; does nothing without pixels.
    void CopyToSurface(const SourceRect& rect, Surface* surface);
    // Frees palette and pixels; harmless when repeated.
    void Release();
};
