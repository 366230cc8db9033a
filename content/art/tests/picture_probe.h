#pragma once
// Looks into the generated pictures through the game's own .bmp reader (BmpImage), for the things
// the reader does not judge: colours, the transparent key, and the plain file layout the game's
// pictures keep.

#include <cstdint>
#include <string>

#include "render/bmp_image.h"

// 0xRRGGBB of the pixel at (x, y) of a loaded picture.
inline uint32_t RgbAt(const BmpImage& image, int x, int y) {
    const PaletteEntry& c = image.palette[image.pixels[static_cast<size_t>(y) * image.width + x]];
    return (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | c.blue;
}

// Pure cyan: transparent wherever the game keys a picture.
inline bool IsKeyCyan(const BmpImage& image, int x, int y) { return RgbAt(image, x, y) == 0x00FFFF; }

// Empty when a loaded picture has the layout every picture of the Data folder keeps ("BM", a
// 40-byte info header, a full palette of 256 colours with the pixels right behind it, the file
// size in its header), so that it reads the same in any reader of 8-bit pictures; otherwise what
// differs. `bytes` is the file's length.
inline std::string PlainLayoutProblem(const BmpImage& image, long bytes) {
    if (image.fileType != 0x4D42) return "not marked BM";
    if (image.infoHeader.size != 40) return "info header of " + std::to_string(image.infoHeader.size) + " bytes";
    if (image.paletteSize != 256) return "palette of " + std::to_string(image.paletteSize) + " colours";
    if (image.pixelOffset != 14 + 40 + 256 * 4) return "pixels do not follow the palette";
    if (image.fileSize != static_cast<uint32_t>(bytes)) return "file size in the header is wrong";
    const long stride = (image.width + 3) & ~3L;
    if (bytes != 14 + 40 + 256 * 4 + stride * image.height) return "file length does not match the picture";
    return "";
}
