/*
 * Holds a short text in a buffer of fixed size and draws it one glyph per cell. Init must run
 * first, since it allocates the buffer and stores the font that the other methods use. Append and
 * ReadTyped then add characters while there is room, and Draw places the glyphs and, once
 * ReadTyped has run, the cursor. The blink state is static, so all boxes share it.
 */
#include "frontend/text_box.h"

#include <algorithm>
#include <cstring>

#include "frontend/bitmap_font.h"
#include "frontend/frontend_globals.h"
#include "input/input_globals.h"

uint8_t TextBox::blinkCounter = 0;
uint8_t TextBox::cursorVisible = 1;

namespace {
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kDelete = 127;   // Ctrl+Backspace
// '-' is code 45 and the glyphs start at code 32, hence 13.
constexpr uint8_t kHyphenGlyph = 13;

// A screen position or colour step as a whole number, cut towards zero; out of range gives 0.
int32_t Truncate(float value) {
    // Written as a negated range test so that NaN, which fails every comparison, also gives 0.
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
    return static_cast<int32_t>(value);
}

// Red, green and blue as bytes in bits 16-23, 8-15 and 0-7; the box's alpha does not enter it.
uint32_t PackColour(const float colour[4]) {
    // The fraction is dropped: 0.5 gives 127.5 and so 127 (0x7F).
    auto byte = [](float v) { return static_cast<uint32_t>(Truncate(v * 255.0f)) & 0xFFu; };
    return byte(colour[0]) << 16 | byte(colour[1]) << 8 | byte(colour[2]);
}

// A glyph object serves every occurrence of its character, so colour and position must be set and
// built again before each draw.
void DrawGlyph(ScreenImage& glyph, uint32_t diffuse, float left, float top) {
    if (glyph.screenVertices && glyph.vertexCount >= 4) {
        for (uint32_t v = 0; v < 4; ++v) glyph.screenVertices[v].diffuse = diffuse;
    }
    glyph.left = left;
    glyph.top = top;
    glyph.Build();
    glyph.Draw();
}
}  // namespace

void TextBox::Init(int16_t newX, int16_t newY, int16_t newColumns, int16_t newRows, BitmapFont* newFont) {
    x = newX;
    y = newY;
    columns = newColumns;
    rows = newRows;
    const int32_t size = std::max<int32_t>(newColumns, 0) * std::max<int32_t>(newRows, 0);
    // 300 x 300 would be 90000, so the capacity stops at 32767; the extra byte below holds the
    // terminator.
    capacity = static_cast<int16_t>(std::min<int32_t>(size, INT16_MAX));
    text = std::make_unique<char[]>(static_cast<size_t>(capacity) + 1);   // zeroed
    length = 0;
    pixelWidth = 0;
    flags = 0;
    std::fill(std::begin(colour), std::end(colour), 1.0f);
    font = newFont;
}

void TextBox::Append(const char* s) {
    if (!text || !s) return;
    const size_t room = static_cast<size_t>(capacity - length);
    const size_t n = std::min(std::strlen(s), room);
    std::memcpy(text.get() + length, s, n);
    length = static_cast<int16_t>(length + n);
    text[length] = '\0';
    const float width = font ? static_cast<float>(length) * font->cellWidth : 0.0f;
    // Counts every character as one cell, line breaks included.
    pixelWidth = static_cast<uint16_t>(static_cast<uint32_t>(Truncate(width)));
}

void TextBox::Clear() {
    if (text) std::memset(text.get(), 0, static_cast<size_t>(capacity));
    length = 0;
    pixelWidth = 0;
}

uint8_t TextBox::ReadTyped() {
    flags |= kCursorOn;
    const uint8_t c = GlobalKeyboard.TakeTypedChar();
    // The character is returned even when the box ignores it, so the caller can react to keys such
    // as Enter.
    if (c == 0 || !text) return c;
    if (!GlobalCharacterMap.built) GlobalCharacterMap.Build();
    if (c == kBackspace || c == kDelete) {
        if (length > 0) text[--length] = '\0';
    } else if (GlobalCharacterMap.Draws(c) && length < capacity) {
        text[length++] = static_cast<char>(c);
        text[length] = '\0';
    }
    return c;
}

void TextBox::Draw() {
    if (!text || !font) return;
    if (!GlobalCharacterMap.built) GlobalCharacterMap.Build();
    const uint32_t diffuse = PackColour(colour);
    const float cellWidth = font->cellWidth, cellHeight = font->cellHeight;
    float cursorX = x, cursorY = y;
    int32_t col = 0, line = 0, i = 0;
    while (i < length) {
        // The zero after the text ends a run of line breaks.
        while (text[i] == '\r' || text[i] == '\n') {
            ++line;
            col = 0;
            ++i;
        }
        // Computed from the box's corner each time, so truncation does not add up: x 5 with
        // 38.4-pixel cells puts column 1 at 43.
        const float left = static_cast<float>(Truncate(x + static_cast<float>(col) * cellWidth));
        const float top = static_cast<float>(Truncate(y + static_cast<float>(line) * cellHeight));
        DrawGlyph(font->glyphs[GlobalCharacterMap[static_cast<uint8_t>(text[i])]], diffuse, left, top);
        cursorX = static_cast<float>(Truncate(left + cellWidth));
        cursorY = top;
        ++col;
        ++i;
    }
    if (!(flags & kCursorOn)) return;
    if (length == 0) {
        cursorX = x;
        cursorY = y;
    }
    // Tested before counting, and counted once per Draw with the cursor on, not by time.
    if (blinkCounter >= kBlinkFrames) {
        cursorVisible = !cursorVisible;
        blinkCounter = 0;
    }
    ++blinkCounter;
    if (cursorVisible) DrawGlyph(font->glyphs[kHyphenGlyph], diffuse, cursorX, cursorY);
}

// May be called repeatedly; the font is only forgotten, not released.
void TextBox::Release() {
    text.reset();
    x = y = columns = rows = 0;
    capacity = length = 0;
    pixelWidth = 0;
    flags = 0;
    font = nullptr;
}
