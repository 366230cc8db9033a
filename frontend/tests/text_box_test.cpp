// Bitmap fonts and text boxes: the character map, cutting and scaling the cells, appending and
// typing, where each glyph and the cursor are placed, the blink, and a drawn picture.
#include "frontend/tests/frontend_fixture.h"

namespace {
class TextBoxTest : public FrontEndFixture {
protected:
    // Puts every glyph at (-1, -1), so a test sees which ones a draw placed.
    static void MarkGlyphs(BitmapFont& font) {
        for (ScreenImage& glyph : font.glyphs) glyph.left = glyph.top = -1.0f;
    }
    // A font picture of 4 x 4 cells: the blank cell and the gaps pure cyan (not drawn), 'A' red,
    // 'B' green, the hyphen (the cursor) blue, every other cell white.
    static void WriteFontPicture(const char* path) {
        const int width = 95 * 5 - 1;
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * 4);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < width; ++x) {
                const int cell = x / 5;
                uint8_t index = 1;
                if (x % 5 == 4 || cell == 0) index = 0;
                else if (cell == 'A' - 32) index = 2;
                else if (cell == 'B' - 32) index = 3;
                else if (cell == '-' - 32) index = 4;
                pixels[static_cast<size_t>(y * width + x)] = index;
            }
        }
        MakeFolder("Data");
        WriteBytes(path, BmpBytes(width, 4, pixels, {0x00FFFF, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF}));
    }
};

TEST_F(TextBoxTest, CharacterMapGivesTheBlankCellToCodesWithoutOne) {
    CharacterMap map;
    map.Build();
    const std::pair<int, int> kCodes[] = {{0, 0},   {10, 0},  {32, 0},  {'!', 0}, {'"', 2},
                                          {'A', 33}, {'-', 13}, {'~', 94}, {127, 0}, {200, 0}, {255, 0}};
    for (const auto& [code, glyph] : kCodes) EXPECT_EQ(map[static_cast<uint8_t>(code)], glyph) << code;
    EXPECT_TRUE(map.built);
}

TEST_F(TextBoxTest, AppendKeepsWhatFitsAndTypingEditsTheText) {
    BitmapFont font;
    HandMadeFont(font, 10, 20);
    TextBox box;
    box.Init(0, 0, 2, 1, &font);
    box.Append("abc");
    box.Append("d");
    EXPECT_STREQ(box.Text(), "ab");
    EXPECT_EQ(box.length, 2);
    EXPECT_EQ(box.pixelWidth, 20);
    box.Clear();
    EXPECT_STREQ(box.Text(), "");
    EXPECT_EQ(box.length, 0);
    box.Init(0, 0, 300, 300, &font);   // more than a 16-bit count: capped, not wrapped round
    EXPECT_EQ(box.capacity, INT16_MAX);

    struct Case {
        const char* name;
        const char* typed;
        const char* text;
        uint8_t lastReturn;
    };
    const Case kCases[] = {
        {"backspace in an empty box does nothing", "\b", "", 8},
        {"an eighth letter is ignored but returned", "ABCDEFGH", "ABCDEFG", 'H'},
        {"backspace removes the last character", "AB\bC", "AC", 'C'},
        {"Ctrl+Backspace's 127 removes like backspace", "AB\x7f", "A", 127},
        {"a character no font draws is ignored but returned", "A\n\x01\r!\xc8" "B\x1a", "AB", 26},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        box.Init(0, 0, 7, 1, &font);
        uint8_t returned = 0;
        for (const char* p = c.typed; *p; ++p) {
            GlobalKeyboard.PutTypedChar(static_cast<uint8_t>(*p));
            returned = box.ReadTyped();
        }
        EXPECT_STREQ(box.Text(), c.text);
        EXPECT_EQ(returned, c.lastReturn);
        EXPECT_EQ(box.ReadTyped(), 0);   // nothing typed since
        EXPECT_TRUE(box.flags & TextBox::kCursorOn);
    }
    box.Release();
    box.Release();
    EXPECT_STREQ(box.Text(), "");
    box.Append("x");
    EXPECT_EQ(box.length, 0);
}

TEST_F(TextBoxTest, GlyphsAndTheCursorArePlacedCellByCell) {
    struct Case {
        const char* name;
        float cellWidth;
        const char* text;
        bool cursor;
        char glyphOf;   // the character whose glyph is looked at
        float left, top;
    };
    const Case kCases[] = {
        {"two line feeds: two lines down, column 0", 10, "A\n\nB", false, 'B', 5, 47},
        {"carriage return and line feed: two lines", 10, "A\r\nB", false, 'B', 5, 47},
        {"the next cell to the right", 10, "AB", false, 'B', 15, 7},
        {"cells of a fraction of a pixel are truncated", 38.4f, "AB", false, 'B', 43, 7},
        {"code 200 draws the blank cell", 10, "\xC8", false, ' ', 5, 7},
        {"an empty box's cursor is at its corner", 10, "", true, '-', 5, 7},
        {"the cursor follows the last character", 10, "AB", true, '-', 25, 7},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BitmapFont font;
        HandMadeFont(font, c.cellWidth, 20);
        MarkGlyphs(font);
        TextBox box;
        box.Init(5, 7, 10, 3, &font);
        box.Append(c.text);
        if (c.cursor) box.ReadTyped();
        TextBox::blinkCounter = 0;
        TextBox::cursorVisible = 1;
        box.Draw();
        const ScreenImage& glyph = font.glyphs[c.glyphOf - 32];
        EXPECT_EQ(glyph.left, c.left);
        EXPECT_EQ(glyph.top, c.top);
    }
}

TEST_F(TextBoxTest, TheCursorShowsFifteenFramesAndHidesFifteen) {
    BitmapFont font;
    HandMadeFont(font, 10, 20);
    TextBox box;
    box.Init(0, 0, 7, 1, &font);
    box.ReadTyped();
    std::string shown;
    for (int frame = 0; frame < 31; ++frame) {
        MarkGlyphs(font);
        box.Draw();
        shown += font.glyphs['-' - 32].left >= 0 ? '#' : '.';
    }
    EXPECT_EQ(shown, std::string(15, '#') + std::string(15, '.') + "#");

    box.Release();   // a released box draws nothing
    MarkGlyphs(font);
    box.Draw();
    EXPECT_EQ(font.glyphs['-' - 32].left, -1.0f);
}

TEST_F(TextBoxTest, FontCellsGrowWithTheScreenUnlessUnscaled) {
    ASSERT_EQ(StartRenderer(), 0);
    WriteFontPicture("Data/font.bmp");
    struct Case {
        const char* name;
        uint8_t flags;
        float cell;
    };
    const Case kCases[] = {{"scaled by the screen and the font", Additive | Smooth, 4.8f},
                           {"unscaled", Additive | Unscaled, 4.0f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ScreenScale = 1.6f;
        BitmapFont font;
        font.scale = 0.75f;
        font.Load("Data/font.bmp", 4, 4, c.flags);
        EXPECT_FLOAT_EQ(font.cellWidth, c.cell);
        EXPECT_FLOAT_EQ(font.cellHeight, c.cell);
        EXPECT_FLOAT_EQ(font.glyphs[94].width, c.cell);
        EXPECT_EQ(ScreenScale, 1.6f);

        BitmapFont other;   // a second font from the same picture is an object of its own
        other.Load("Data/font.bmp", 4, 4, c.flags);
        font.Release();
        font.Release();
        EXPECT_EQ(font.glyphs[33].vertexCount, 0u);
        EXPECT_EQ(other.glyphs[33].vertexCount, 4u);
        other.Release();
    }
    BitmapFont never;
    never.Release();
}

TEST_F(TextBoxTest, ATextDrawsItsCellsInTheBoxColour) {
    ASSERT_EQ(StartRenderer(64, 48), 0);
    WriteFontPicture("Data/font.bmp");
    BitmapFont font;
    font.Load("Data/font.bmp", 4, 4, Additive | Unscaled);
    TextBox box;
    box.Init(8, 8, 10, 2, &font);
    box.Append("A\n\nB\xC8");
    box.ReadTyped();   // shows the cursor after the blank cell
    Frame([&] { box.Draw(); });
    ExpectDefaultStates("text box");
    const GoldenPicture picture = Picture();
    auto pixel = [&](int x, int y) { return picture.pixels[static_cast<size_t>(y * 64 + x)]; };
    auto channel = [](uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); };
    const uint32_t background = pixel(40, 40);
    EXPECT_GE(channel(pixel(9, 9), 16), 0xF0);    // A: red added
    EXPECT_LE(channel(pixel(9, 9), 8), 0x60);
    EXPECT_EQ(pixel(9, 13), background);          // the empty line between
    EXPECT_GE(channel(pixel(10, 18), 8), 0xF0);   // B, two lines down: green added
    EXPECT_LE(channel(pixel(10, 18), 16), 0x60);
    EXPECT_EQ(pixel(14, 18), background);         // code 200: the blank cell
    EXPECT_GE(channel(pixel(18, 18), 0), 0xF0);   // the cursor: blue added
    EXPECT_LE(channel(pixel(18, 18), 16), 0x60);

    // The box colour goes into the glyph's vertices as red, green and blue bytes, no alpha.
    box.colour[0] = 1.0f;
    box.colour[1] = 0.5f;
    box.colour[2] = 0.25f;
    box.colour[3] = 0.3f;
    Frame([&] { box.Draw(); });
    EXPECT_EQ(font.glyphs['A' - 32].screenVertices[0].diffuse, 0x00FF7F3Fu);
    EXPECT_EQ(font.glyphs['A' - 32].screenVertices[3].diffuse, 0x00FF7F3Fu);
    font.Release();
}
}  // namespace
