#pragma once
// A font cut from one picture holding a row of 95 fixed-size cells for the codes 32 (blank) to
// 126 (tilde), each cell followed by a one-pixel gap, the first at the left edge. Every cell is a
// screen image of its own; text boxes colour, place and draw them one at a time.

#include <cstdint>

#include "render/screen_image.h"

struct BitmapFont {
    static constexpr int kGlyphCount = 95;

    float cellWidth = 0, cellHeight = 0;   // one cell on the screen, in pixels
    float scale = 1.0f;                    // size factor; set before Load
    ScreenImage glyphs[kGlyphCount];       // glyph k shows the code k + 32

    // Cuts the cells (cellW x cellH picture pixels) out of `path`, with the screen images' draw
    // flags. Unless the flags include Unscaled, the cell size grows with ScreenScale and the
    // font's scale, as the glyphs do; so the renderer must exist first. Builds the shared
    // character map on first use. A missing picture gives glyphs that draw nothing.
    void Load(const char* path, uint8_t cellW, uint8_t cellH, uint8_t flags);
    // Releases the glyphs; harmless when never loaded or already released.
    void Release();
};
