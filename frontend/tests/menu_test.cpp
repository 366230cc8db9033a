// The menu list: the shared left edge from the average width, the rolling layout around the
// selection, which items show, and the yellow that follows the selection.
#include "frontend/tests/frontend_fixture.h"

namespace {
class MenuTest : public FrontEndFixture {
protected:
    void Build(Menu& menu, BitmapFont& font, float width, float height, float cell) {
        SetScreen(width, height);
        HandMadeFont(font, cell, cell);
        menu.Init(&font);
        for (const char* item : {"New Game", "Scores", "Credits", "Quit"}) menu.AddItem(item);
        menu.Layout();
    }
};

TEST_F(MenuTest, ItemsRollAroundTheSelectionAtTheScreensCentre) {
    struct Case {
        const char* name;
        float width, height, cell;
        int16_t x;
        int16_t y[4];
    };
    const Case kCases[] = {
        // 8, 6, 7 and 4 cells of 32: average 200 pixels, centred on 640.
        {"640 x 480, 32-pixel cells", 640, 480, 32, 220, {192, 224, 256, 288}},
        // Cells of 38.4: line spacing 38, half a cell 19.2 taken off before the truncation.
        {"1024 x 768, cells of a fraction", 1024, 768, 38.4f, 392, {326, 364, 402, 440}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Menu menu;
        BitmapFont font;
        Build(menu, font, c.width, c.height, c.cell);
        EXPECT_EQ(menu.x, c.x);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(menu.items[k].y, c.y[k]) << k;
            EXPECT_EQ(menu.items[k].box.y, c.y[k]) << k;
            EXPECT_EQ(menu.items[k].box.x, c.x) << k;
        }
        menu.Release();
        menu.Release();
    }
}

TEST_F(MenuTest, OnlyTheSelectionAndItsNeighboursShowTheSelectionYellow) {
    Menu menu;
    BitmapFont font;
    Build(menu, font, 640, 480, 32);
    struct Case {
        uint8_t selected;
        const char* shown;   // one mark per item
        int16_t selectedTop;
    };
    const Case kCases[] = {{1, "###.", 224}, {0, "##..", 224}, {2, ".###", 224}, {3, "..##", 224}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.selected);
        menu.Select(c.selected);
        menu.Layout();
        std::string shown;
        for (uint8_t k = 0; k < 4; ++k) {
            shown += menu.Visible(k) ? '#' : '.';
            const float blue = k == c.selected ? 0.0f : 1.0f;
            EXPECT_EQ(menu.items[k].box.colour[2], blue) << k;
            EXPECT_EQ(menu.items[k].box.colour[0], 1.0f) << k;
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(menu.items[c.selected].y, c.selectedTop);
    }
    menu.AddItem("Extra");   // more than the list holds is ignored
    for (int i = 0; i < 20; ++i) menu.AddItem("Extra");
    EXPECT_EQ(menu.count, Menu::kMaxItems);
    menu.Release();
}
}  // namespace
