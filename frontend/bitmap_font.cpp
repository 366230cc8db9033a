/*
 * Makes 95 separate glyph images from one picture, each loaded from the same path with its own
 * source rectangle, then derives the on-screen cell size.
 */
#include "frontend/bitmap_font.h"

#include "frontend/frontend_globals.h"
#include "render/render_globals.h"

void BitmapFont::Load(const char* path, uint8_t cellW, uint8_t cellH, uint8_t flags) {
    if (!GlobalCharacterMap.built) GlobalCharacterMap.Build();
    cellWidth = cellW;
    cellHeight = cellH;
    for (int k = 0; k < kGlyphCount; ++k) {
        ScreenImage& glyph = glyphs[k];
        for (float& c : glyph.colour) c = 1.0f;
        glyph.Init(scale, flags);
        // The added 1 skips the gap: with cells 8 wide, glyph 33 ('A') starts at 33 * 9 = 297.
        const SourceRect cell{static_cast<float>(k * (cellW + 1)), 0.0f, static_cast<float>(cellW),
                              static_cast<float>(cellH)};
        glyph.Load(path, &cell);
    }
    if (!(flags & Unscaled)) {
        cellWidth = ScreenScale * scale * cellWidth;
        cellHeight = ScreenScale * scale * cellHeight;
    }
}

void BitmapFont::Release() {
    for (ScreenImage& glyph : glyphs) glyph.Release();
}
