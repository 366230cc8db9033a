#pragma once
// Reads back the 8-bit pictures the generator writes, checking the layout the game's reader
// relies on: "BM", a 40-byte info header, 8 bits per pixel, no compression, a full palette of
// 256 entries directly before the pixels, rows padded to four bytes.

#include <cstdint>
#include <string>
#include <vector>

struct BmpPicture {
    int width = 0, height = 0;
    uint8_t palette[256][3] = {};  // red, green, blue
    std::vector<uint8_t> indices;  // top row first

    bool IsCyan(int x, int y) const {
        const uint8_t* c = palette[indices[static_cast<size_t>(y) * width + x]];
        return c[0] == 0 && c[1] == 255 && c[2] == 255;
    }
    uint32_t Rgb(int x, int y) const {
        const uint8_t* c = palette[indices[static_cast<size_t>(y) * width + x]];
        return (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2];
    }
};

// Empty string on success, otherwise what is wrong with the file at the data path.
std::string ReadBmp(const char* dataPath, BmpPicture& picture);
