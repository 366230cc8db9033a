#pragma once
// The main menu's rolling list: the selected item stands at the screen's vertical centre, the
// others above and below it by their distance from the selection, and only the selection and its
// nearest neighbour on each side are drawn. Every item starts at one left edge, where an item of
// the average width would be centred. The selected item is yellow, the others white.

#include <cstdint>

#include "frontend/menu_entry.h"

struct BitmapFont;

struct Menu {
    static constexpr uint8_t kMaxItems = 16;

    int16_t x = 0;                // left edge of every item
    int16_t y = 0;                // vertical centre line of the selected item
    uint8_t selected = 1;
    uint8_t visibleAbove = 1, visibleBelow = 1;   // items drawn on each side of the selection
    uint16_t widthSum = 0;        // pixel widths of all items added (modulo 65536)
    uint16_t averageWidth = 0;
    uint16_t lineSpacing = 0;     // the font's cell height, truncated
    BitmapFont* font = nullptr;   // not owned
    uint8_t count = 0;
    MenuEntry items[kMaxItems];

    // An empty list for `font`, centred on the screen's height; item 1 selected. Needs the font
    // loaded and the renderer created, for the cell size and ScreenHeight. Initialising again
    // starts the list and its widths afresh.
    void Init(BitmapFont* font);
    // Adds an item at the end and moves the shared left edge; ignored once kMaxItems are held.
    void AddItem(const char* text);
    // Moves the selection (the caller keeps it below count) and the yellow with it.
    void Select(uint8_t item);
    // Positions and colours every item's text box.
    void Layout();
    // Draws the items within visibleAbove / visibleBelow of the selection.
    void Draw();
    // Whether Draw draws item k.
    bool Visible(uint8_t k) const;
    // Releases every item's box; harmless when repeated.
    void Release();
};
