#pragma once
// Small data files for the rendering tests (render, scene resources, content checks), written into
// the test's game folder: pictures, models, textures, lens flares and the setup file. Kept apart
// from the device headers: this is the one test source that includes the scene-file reader.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/guid.h"

struct BmpOptions {
    bool topDown = false;        // negative height: rows stored top first
    uint32_t infoSize = 40;      // 108 and 124 as image editors write them
    uint32_t colours = 0;        // palette entries written (0: 256); goes into the colour count
    uint32_t gap = 0;            // bytes between the palette and the pixels (the pixel offset says so)
    uint16_t bitCount = 8;
    uint32_t compression = 0;
    int32_t widthOverride = 0;   // when non-zero, the width the header claims
    int32_t heightOverride = 0;
    size_t truncateTo = 0;       // when non-zero, the file is cut to this many bytes
};

// A .bmp of width x height palette indices (row by row, top first); palette entries i as
// 0x00RRGGBB, missing ones black.
std::string BmpBytes(int width, int height, const std::vector<uint8_t>& pixels,
                     const std::vector<uint32_t>& palette, const BmpOptions& options = {});
void WriteBytes(const char* path, const std::string& bytes);
// A picture whose pixel (x, y) has palette index (x + 2y) & 255 and a palette of distinct colours
// with index 255 pure cyan.
void WritePatternBmp(const char* path, int width, int height);
// A one-colour picture (palette index 1 = colour).
void WriteFlatBmp(const char* path, int width, int height, uint32_t colour);

// "Data/Setup.vlf" with the given device and window choice.
void WriteSetupFile(const Guid& deviceGuid, bool windowed, int width, int height);

struct FixtureVertex {
    float x, y, z, u, v;
};
struct FixtureFace {
    int32_t a, b, c, texture;
};
// A model scene file with one "model" chunk; names[0] is the "no texture" name.
void WriteModelFile(const char* path, const std::vector<FixtureVertex>& vertices,
                    const std::vector<FixtureFace>& faces, const std::vector<std::string>& names);
// A companion file with one "texture" chunk.
void WriteTextureFile(const char* path, const std::vector<std::string>& frames, float frameTime);

struct FixtureFlare {
    float position, size, red, green, blue, alpha;
    std::string picture;
};
// A lens flare file announcing `announced` flares and holding `flares`.
void WriteLensFlareFile(const char* path, int announced, const std::vector<FixtureFlare>& flares);
