#pragma once
// The game's picture format: an uncompressed 8-bit .bmp with a palette of 256 colours, stored
// bottom row first. Transparent pixels are written as pure cyan (0, 255, 255), the colour key of
// every texture; the palette never holds that colour for anything else.

#include <cstdint>
#include <vector>

#include "content/art/rgb_image.h"

struct IndexedPicture {
    static constexpr uint8_t kKeyIndex = 255;  // the palette entry kept for the colour key

    int width = 0, height = 0;
    uint8_t palette[256][3] = {};  // red, green, blue
    std::vector<uint8_t> indices;  // row by row, top row first

    static constexpr uint8_t kBlackIndex = 254;  // exact black, kept apart for additive pictures

    // Reduces `image` to at most 254 colours by median cut over a 15-bit histogram (the precision
    // the game's 16-bit textures keep anyway), plus exact black at entry 254, which additive
    // pictures need so that their background adds nothing; entry 255 is cyan when the image has
    // transparent pixels and unused otherwise. The same image always gives the same bytes.
    static IndexedPicture FromImage(const RgbImage& image);
    // Writes the .bmp at a data path (the folder must exist); false when it cannot be written.
    bool Write(const char* dataPath) const;
};

// FromImage and Write in one step; says on stderr which file failed.
bool WritePicture(const char* dataPath, const RgbImage& image);
