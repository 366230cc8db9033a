#pragma once
// Lettering through FreeType from the DejaVu fonts installed with the system. Text comes out as
// a CoverageMask, which the pictures colour, outline and light as they like.

#include <cstdint>

#include "content/art/coverage_mask.h"

// The folder of the DejaVu TrueType fonts. Only the core set (fonts-dejavu-core: Sans, Sans
// Bold, Sans Mono, Sans Mono Bold, Serif) may be relied on.
inline constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

class GlyphPainter {
public:
    GlyphPainter() = default;
    ~GlyphPainter();
    GlyphPainter(const GlyphPainter&) = delete;
    GlyphPainter& operator=(const GlyphPainter&) = delete;

    // Opens a DejaVu font file (a name like "DejaVuSans-Bold.ttf") at a pixel size (the em
    // height). False, said on stderr, when FreeType or the file is missing.
    bool Open(const char* fileName, int pixelSize);
    // Distance from the top of a line to its baseline, and from the baseline to its bottom.
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    // Width of the text in pixels with `tracking` extra pixels between letters.
    int TextWidth(const char* text, int tracking = 0) const;
    // The text in a mask of TextWidth × (Ascent + Descent) plus `margin` on every side.
    CoverageMask TextMask(const char* text, int margin, int tracking = 0) const;
    // One character drawn into a mask of cellWidth × cellHeight, centred across the cell, with its
    // baseline at `baseline` pixels from the top.
    CoverageMask GlyphCell(uint32_t code, int cellWidth, int cellHeight, int baseline) const;

private:
    void* library_ = nullptr;  // FT_Library
    void* face_ = nullptr;     // FT_Face
    int ascent_ = 0, descent_ = 0;
};
