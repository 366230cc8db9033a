#pragma once
// A chain of translucent pictures laid out along the line from a bright point through the centre
// of the screen. Loaded from a lens flare scene file (a "lens_flare" chunk and its "flare" chunks);
// one lens flare serves many bright objects a frame, one Update and Draw pair at a time.

#include <cstdint>

#include "scene/flare.h"

struct LensFlare {
    static constexpr uint32_t kMaxFlares = 10;
    static constexpr uint32_t kVisible = 1;

    uint32_t flags = 0;        // kVisible: the last updated point lay on the screen
    uint8_t flareCount = 0;
    Flare flares[kMaxFlares];

    // No flares.
    void Init();
    // Reads the flares of `path` in file order. A file that cannot be read gives no flares; flares
    // beyond kMaxFlares, or beyond the chunks the file holds, are left out.
    void Load(const char* path);
    // Projects world point (x, y, z) through the device and, when it lands on the screen (edges
    // included), places every flare on its line. Off screen, or without a projection, the flares
    // keep their places and the lens flare is not visible.
    void Update(float x, float y, float z);
    // Draws every flare while visible.
    void Draw();
    void Release();
};
