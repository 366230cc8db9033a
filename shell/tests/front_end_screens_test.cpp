// The menu, scores and credits screens as the player sees them: their text stands over the title
// picture, so the picture must be dark and calm wherever a screen puts text; and each screen, drawn
// by the real program on the headless display, must equal its copy in the README
// (docs/<screen>-screen.png; QUORVIK_RECORD_GOLDEN=1 rewrites them after a change to the game's
// look: look at them before committing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/bitmap_font.h"
#include "frontend/frontend_globals.h"
#include "platform/graphics/headless/headless_display.h"
#include "platform/window/headless/headless_events.h"
#include "render/bmp_image.h"
#include "render/render_globals.h"
#include "shell/screen_fade.h"
#include "shell/shell_globals.h"
#include "shell/tests/game_folder_test.h"
#include "tests/support/golden_image.h"

namespace {
// Frames enough for both splash pictures and the menu's fade-in (about 670), and the rest.
constexpr int kFrameLimit = 800;

// The brightest a channel of the title picture may be under a screen's text. The text is drawn
// additively, so it stands out from the picture only by as much as the picture leaves below white.
constexpr int kCalmLimit = 72;

struct Area {
    int left, top, right, bottom;   // screen pixels, right and bottom excluded
};

// What a box's text covers: as many lines as it holds, as wide as its longest line.
Area TextArea(const TextBox& box) {
    int lines = 1, longest = 0, run = 0;
    for (const char* p = box.Text(); *p; ++p) {
        if (*p == '\n' || *p == '\r') {
            ++lines;
            run = 0;
        } else {
            longest = std::max(longest, ++run);
        }
    }
    const float cellWidth = box.font ? box.font->cellWidth : 0.0f, cellHeight = box.font ? box.font->cellHeight : 0.0f;
    return {box.x, box.y, box.x + static_cast<int>(longest * cellWidth), box.y + static_cast<int>(lines * cellHeight)};
}

// The text areas of the screen now shown.
std::vector<Area> ShownTextAreas() {
    std::vector<Area> areas;
    if (FrontEndScreen == MainMenu) {
        for (int k = 0; k < GlobalMenu.count; ++k) {
            if (std::abs(k - GlobalMenu.selected) <= 1) areas.push_back(TextArea(GlobalMenu.items[k].box));
        }
    } else if (FrontEndScreen == Scores) {
        for (const HighScoreEntry& row : GlobalHighScoreTable.rows) areas.push_back(TextArea(row.box));
    } else if (FrontEndScreen == Credits) {
        areas.push_back(TextArea(CreditsText));
    }
    return areas;
}

// The brightest channel of the title picture inside `areas`, on a screen of the picture's size.
int BrightestUnder(const BmpImage& title, const std::vector<Area>& areas) {
    int brightest = 0;
    for (const Area& a : areas) {
        for (int y = std::max(a.top, 0); y < std::min(a.bottom, title.height); ++y) {
            for (int x = std::max(a.left, 0); x < std::min(a.right, title.width); ++x) {
                const PaletteEntry& c = title.palette[title.pixels[static_cast<size_t>(y) * title.width + x]];
                brightest = std::max({brightest, int{c.red}, int{c.green}, int{c.blue}});
            }
        }
    }
    return brightest;
}

struct ScreenCase {
    const char* name;
    int steps;             // menu steps down from "Scores" before the click; -1: no click
    uint8_t screen;
    const char* readmeCopy;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

class TitleScreenText : public GameFolderTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        HeadlessResetDisplay();
    }
};

TEST_P(TitleScreenText, StandsOnACalmPartOfThePictureAndEqualsTheReadmeCopy) {
    const ScreenCase c = GetParam();
    std::vector<Area> areas;
    uint8_t shown = 0xFF;
    bool saved = false;
    int menuStill = 0;   // the first frame after the menu's fade-in
    const GameRun run = RunGame(kFrameLimit, [&](int frame) {
        if (!menuStill && FrontEndScreen == MainMenu && GlobalScreenFade.FadePhase == FadeIdle) menuStill = frame;
        const int f = menuStill ? frame - menuStill : -1;
        if (f == 5 && c.steps > 0) HeadlessEvents::PushMouseMove(0, 36 * c.steps);
        if (f == 8 && c.steps >= 0) HeadlessEvents::PushMouseButton(0, true);
        if (f == 9 && c.steps >= 0) HeadlessEvents::PushMouseButton(0, false);
        if (f == 20) {
            shown = FrontEndScreen;
            areas = ShownTextAreas();
            saved = SaveFrame("screen.png");
        }
    });
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(shown, c.screen);
    ASSERT_FALSE(areas.empty());
    ASSERT_EQ(ScreenWidth, 640.0f);   // the title picture's size: its pixels stand where the text does

    BmpImage title;
    title.Init();
    ASSERT_TRUE(title.Load("Data\\Textures\\TitleScreen.bmp"));
    ASSERT_EQ(title.width, 640);
    ASSERT_EQ(title.height, 480);
    EXPECT_LE(BrightestUnder(title, areas), kCalmLimit) << "the title picture is bright under the text";
    title.Release();

    ASSERT_TRUE(saved);
    GoldenPicture picture;
    ASSERT_TRUE(ReadPng("screen.png", picture));
    EXPECT_EQ(CompareWithGolden(c.readmeCopy, picture), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, TitleScreenText,
                         ::testing::Values(ScreenCase{"Menu", -1, MainMenu, "docs/menu-screen.png"},
                                           ScreenCase{"Scores", 0, Scores, "docs/scores-screen.png"},
                                           ScreenCase{"Credits", 1, Credits, "docs/credits-screen.png"}),
                         GoldenCaseName());
}  // namespace
