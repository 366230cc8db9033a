/*
 * Lays out and draws a list that rolls around a fixed centre line. Init takes its measurements
 * from the font and the screen, AddItem measures each text and re-centres the list, and Select
 * changes only the selection and the colours. Layout must run before Draw, as it copies positions
 * and colours into the boxes being drawn.
 */
#include "frontend/menu.h"

#include "frontend/bitmap_font.h"
#include "render/render_globals.h"

namespace {
void SetColour(float colour[4], float blue) {
    colour[0] = 1.0f;
    colour[1] = 1.0f;
    colour[2] = blue;
    colour[3] = 1.0f;
}
}  // namespace

void Menu::Init(BitmapFont* newFont) {
    x = 0;
    y = static_cast<int16_t>(ScreenHeight / 2.0f);
    selected = 1;
    visibleAbove = visibleBelow = 1;
    count = 0;
    widthSum = 0;
    averageWidth = 0;
    font = newFont;
    lineSpacing = font ? static_cast<uint16_t>(font->cellHeight) : 0;
}

void Menu::AddItem(const char* text) {
    if (count >= kMaxItems) return;
    const uint8_t n = count;
    MenuEntry& item = items[n];
    item.index = n;
    item.box.Init(0, 0, 64, 1, font);
    item.box.Append(text);
    SetColour(item.colour, selected == n ? 0.0f : 1.0f);
    // Item widths of 100 and 60 average 80, so on a 640-pixel screen x becomes 280.
    widthSum = static_cast<uint16_t>(widthSum + item.box.pixelWidth);
    averageWidth = static_cast<uint16_t>(widthSum / (n + 1));
    x = static_cast<int16_t>((ScreenWidth - static_cast<float>(averageWidth)) / 2.0f);
    count = static_cast<uint8_t>(n + 1);
}

void Menu::Select(uint8_t item) {
    if (selected < kMaxItems) items[selected].colour[2] = 1.0f;
    selected = item;
    if (selected < kMaxItems) items[selected].colour[2] = 0.0f;
}

void Menu::Layout() {
    const float halfCell = font ? font->cellHeight / 2.0f : 0.0f;
    for (uint8_t k = 0; k < count; ++k) {
        MenuEntry& item = items[k];
        item.x = x;
        // With y at 240, spacing 20 and item 1 selected, item 0 is centred at 220 and item 2 at
        // 260.
        const int32_t centre = y + (static_cast<int32_t>(item.index) - selected) * lineSpacing;
        item.y = static_cast<int16_t>(static_cast<float>(centre) - halfCell);
        item.box.x = item.x;
        item.box.y = item.y;
        for (int c = 0; c < 4; ++c) item.box.colour[c] = item.colour[c];
    }
}

bool Menu::Visible(uint8_t k) const {
    // Positive for items above the selection: with item 1 selected, item 3 gives -2 and is not
    // drawn while visibleBelow is 1.
    const int32_t distance = static_cast<int32_t>(selected) - k;
    return distance <= visibleAbove && -distance <= visibleBelow;
}

void Menu::Draw() {
    for (uint8_t k = 0; k < count; ++k) {
        if (Visible(k)) items[k].box.Draw();
    }
}

void Menu::Release() {
    for (MenuEntry& item : items) item.box.Release();
}
