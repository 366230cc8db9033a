#pragma once
// A text drawn glyph by glyph in a bitmap font at a screen position: menu items, the score,
// messages, the credits, the victory text and the high-score rows. Columns and rows fix only how
// many characters it holds; a line runs on to the right until a carriage return or line feed
// (each one a line break). A box can also take typed characters from the keyboard's slot and then
// shows a blinking cursor, which the high-score name entry uses.
//
// The text buffer comes from the general heap (it is the front end's, not the game objects'), so
// the allocation tracker does not record it.

#include <cstdint>
#include <memory>

struct BitmapFont;

struct TextBox {
    static constexpr uint8_t kCursorOn = 8;   // flags bit: draw a blinking cursor
    // Frames the cursor shows, then hides, when one box with a cursor is drawn once a frame.
    static constexpr uint8_t kBlinkFrames = 15;

    int16_t x = 0, y = 0;              // top-left corner of the first character, screen pixels
    int16_t columns = 0, rows = 0;
    uint16_t pixelWidth = 0;           // length x cell width, truncated; set by Append
    std::unique_ptr<char[]> text;      // capacity + 1 bytes, always zero-terminated
    int16_t capacity = 0, length = 0;
    uint8_t flags = 0;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};   // red, green, blue, alpha (alpha is not drawn)
    BitmapFont* font = nullptr;        // not owned

    // The cursor's blink, shared by every box: a counter and whether the cursor now shows.
    static uint8_t blinkCounter;
    static uint8_t cursorVisible;

    // Position, size and font; an empty text of columns x rows characters at most (a negative
    // size holds nothing; the capacity is capped at 32767); colour white; flags clear. A box
    // initialised again starts afresh.
    void Init(int16_t x, int16_t y, int16_t columns, int16_t rows, BitmapFont* font);
    // Appends as much of `s` as fits; the rest is cut off silently.
    void Append(const char* s);
    // Empties the text.
    void Clear();
    // Shows the cursor from now on, and takes one typed character from GlobalKeyboard: backspace
    // (8, or 127 from Ctrl+Backspace) removes the last character; a character the fonts draw
    // (CharacterMap::Draws) is added while there is room; any other (Ctrl+letters, Ctrl+Return's
    // line feed, codes without a glyph) is ignored. Returns the character taken (also one
    // ignored), or 0.
    uint8_t ReadTyped();
    // Draws the text in the box colour, then the cursor (the hyphen's cell) after the last
    // character, or at the box's corner when the text is empty. A box with no font draws nothing.
    void Draw();
    // Frees the text and clears position, size, capacity, length, flags and font; harmless when
    // repeated.
    void Release();
    // The text; "" for a box never initialised or released.
    const char* Text() const { return text ? text.get() : ""; }
};
