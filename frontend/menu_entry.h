#pragma once
// One item of the menu: its text box, where Menu::Layout puts it, and its colour.

#include <cstdint>

#include "frontend/text_box.h"

struct MenuEntry {
    int16_t x = 0, y = 0;   // screen position, set by Menu::Layout
    uint8_t index = 0;      // position in the list, 0 for the first added
    TextBox box;            // 64 columns, 1 row, the menu's font
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};   // yellow while selected, else white
};
