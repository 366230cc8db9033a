// The two bitmap fonts: one row of 95 cells of 32 × 32 pixels (codes 32 to 126) with one-pixel
// gaps. The game draws them additively, so the background is black and the letters bright.
#include <cstdio>

#include "content/art/coverage_mask.h"
#include "content/art/data_folders.h"
#include "content/art/glyph_painter.h"
#include "content/art/indexed_picture.h"
#include "content/generators.h"

namespace {

constexpr int kCell = 32;
constexpr int kGlyphs = 95;

struct FontStyle {
    const char* path;
    const char* fontFile;
    int pixelSize;
    Rgb top, bottom;  // letter colour, top to bottom of the cell
    Rgb glow;         // soft light around the letters
};

bool WriteFont(const FontStyle& style) {
    GlyphPainter painter;
    if (!painter.Open(style.fontFile, style.pixelSize)) return false;
    RgbImage sheet(kGlyphs * (kCell + 1) - 1, kCell);
    // Baseline so that capitals and descenders both stay inside the cell.
    const int baseline = (kCell + painter.Ascent() - painter.Descent()) / 2 + 1;
    for (int k = 0; k < kGlyphs; ++k) {
        const uint32_t code = static_cast<uint32_t>(32 + k);
        const CoverageMask glyph = painter.GlyphCell(code, kCell, kCell, baseline);
        const int left = k * (kCell + 1);
        glyph.Blurred(2).AddLight(sheet, left, 0, [&](int, int) { return style.glow; });
        glyph.PaintOver(sheet, left, 0, [&](int, int y) {
            return MixRgb(style.top, style.bottom, static_cast<float>(y) / (kCell - 1));
        });
    }
    // The gaps stay black: the glow of one cell must not bleed into the next.
    for (int k = 1; k < kGlyphs; ++k) {
        for (int y = 0; y < kCell; ++y) sheet.Set(k * (kCell + 1) - 1, y, Rgb{});
    }
    return WritePicture(style.path, sheet);
}

}  // namespace

bool GenerateFonts() {
    if (!MakeDataFolder(kFontsFolder)) return false;
    // Nearly white letters: the text boxes tint them (the menu's selected item yellow, the others
    // white), so the sheet only gives them shape and a faint glow. font1 serves the credits and
    // the score table, font2 the menu. Both are monospaced, as the text boxes place every
    // character in a cell of its own.
    static const FontStyle kStyles[] = {
        {"Data/fonts\\font1.bmp", "DejaVuSansMono-Bold.ttf", 28, HexRgb(0xFFFFFF), HexRgb(0xB8D0FF), HexRgb(0x203060)},
        {"Data/fonts\\font2.bmp", "DejaVuSans-Bold.ttf", 30, HexRgb(0xFFFFFF), HexRgb(0xE0DCD0), HexRgb(0x383848)},
    };
    bool ok = true;
    for (const FontStyle& style : kStyles) ok = WriteFont(style) && ok;
    return ok;
}
