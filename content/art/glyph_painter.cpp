/*
 * Turns text into coverage masks by rendering characters one at a time with FreeType and stamping
 * each bitmap into a CoverageMask. Open has to succeed first: it loads the face and sets the line
 * metrics that the text mask's height rests on. Drawing then passes through the face's single
 * glyph slot, which each render overwrites, so a bitmap is stamped before the next character is
 * rendered.
 */
#include "content/art/glyph_painter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

FT_Face Face(void* face) { return static_cast<FT_Face>(face); }

// Renders one character; false when the font lacks it.
bool Render(FT_Face face, uint32_t code) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0) return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
    return FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
}

// Overlapping glyphs keep the stronger coverage at each pixel, so an empty corner of one bitmap
// cannot erase its neighbour. Pixels outside the mask are skipped, which allows a glyph to start
// at a negative x or y.
void Stamp(CoverageMask& mask, const FT_Bitmap& bitmap, int left, int top) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned col = 0; col < bitmap.width; ++col) {
            const int x = left + static_cast<int>(col), y = top + static_cast<int>(row);
            if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) continue;
            const float value = bitmap.buffer[row * bitmap.pitch + col] / 255.0f;
            float& cell = mask.values[static_cast<size_t>(y) * mask.width + x];
            cell = std::max(cell, value);
        }
    }
}

}  // namespace

GlyphPainter::~GlyphPainter() {
    // The face goes before the library, because FT_Done_FreeType also frees the faces still open
    // under it.
    if (face_) FT_Done_Face(Face(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool GlyphPainter::Open(const char* fileName, int pixelSize) {
    if (!library_) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) {
            std::fprintf(stderr, "content: FreeType cannot start\n");
            return false;
        }
        library_ = library;
    }
    // Clearing the pointer keeps a failed reopen from leaving a released face for the destructor
    // to free again.
    if (face_) FT_Done_Face(Face(face_)), face_ = nullptr;
    const std::string path = std::string(kDejaVuFolder) + fileName;
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "content: cannot open the font %s\n", path.c_str());
        return false;
    }
    face_ = face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    // Metrics are in 64ths of a pixel and are rounded up: an ascender of 1000 becomes 1063 >> 6 =
    // 16 rows. The descender is negative below the baseline, hence the sign change.
    ascent_ = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    descent_ = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    return true;
}

int GlyphPainter::TextWidth(const char* text, int tracking) const {
    if (!face_) return 0;
    int width = 0;
    for (const char* p = text; *p; ++p) {
        if (!Render(Face(face_), static_cast<unsigned char>(*p))) continue;
        width += static_cast<int>(Face(face_)->glyph->advance.x >> 6) + (p[1] ? tracking : 0);
    }
    return width;
}

CoverageMask GlyphPainter::TextMask(const char* text, int margin, int tracking) const {
    CoverageMask mask(TextWidth(text, tracking) + 2 * margin, ascent_ + descent_ + 2 * margin);
    if (!face_) return mask;
    int penX = margin;
    for (const char* p = text; *p; ++p) {
        if (!Render(Face(face_), static_cast<unsigned char>(*p))) continue;
        const FT_GlyphSlot slot = Face(face_)->glyph;
        // bitmap_top counts up from the baseline while mask rows count down, so with margin 2,
        // ascent 16 and bitmap_top 12 the glyph starts at row 6.
        Stamp(mask, slot->bitmap, penX + slot->bitmap_left, margin + ascent_ - slot->bitmap_top);
        penX += static_cast<int>(slot->advance.x >> 6) + tracking;
    }
    return mask;
}

CoverageMask GlyphPainter::GlyphCell(uint32_t code, int cellWidth, int cellHeight, int baseline) const {
    CoverageMask mask(cellWidth, cellHeight);
    if (!face_ || !Render(Face(face_), code)) return mask;
    const FT_GlyphSlot slot = Face(face_)->glyph;
    const int left = (cellWidth - static_cast<int>(slot->bitmap.width)) / 2;
    Stamp(mask, slot->bitmap, left, baseline - slot->bitmap_top);
    return mask;
}
