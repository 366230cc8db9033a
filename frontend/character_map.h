#pragma once
// The glyph index of every character code, shared by all bitmap fonts: codes 34 to 126 have the
// cell of code - 32; every other code (control characters, the blank, the exclamation mark, 127
// and above) draws the blank cell 0. Built by the first font load, never changed afterwards;
// always indexed with the character's unsigned byte value.

#include <cstdint>

struct CharacterMap {
    uint8_t glyphOf[256] = {};
    bool built = false;

    void Build();
    uint8_t operator[](uint8_t code) const { return glyphOf[code]; }
    // True when the fonts draw `code` as itself: the blank, or a code with a glyph of its own. A
    // typed name holds only such characters.
    bool Draws(uint8_t code) const { return code == ' ' || glyphOf[code] != 0; }
};
