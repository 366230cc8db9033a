// The player's other controls through the real program on the headless platform: Alt+Enter
// switches between the window and full screen at any moment without a pause or a reload.
#include <gtest/gtest.h>

#include <array>

#include "frontend/frontend_globals.h"
#include "gameplay/play_state.h"
#include "platform/graphics/headless/headless_display.h"
#include "platform/window/headless/headless_events.h"
#include "platform/window/virtual_key.h"
#include "platform/window/window.h"
#include "shell/shell_globals.h"
#include "shell/tests/game_folder_test.h"
#include "tests/support/allocation_counter.h"

namespace {
// The first frame at which the menu takes input (two splash pictures, then half the menu's fade).
constexpr int kMenuInputFrame = 566 + 48;

class GameControls : public GameFolderTest {
protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        HeadlessResetDisplay();
    }
};

// What a frame's hook saw, kept in fixed storage so the hook itself allocates nothing.
struct Seen {
    bool fullScreen = false;
    int32_t clientWidth = 0, clientHeight = 0;
    uint8_t screen = 0, selected = 0, mode = 0, inPlay = 0;
    uint32_t framesPresented = 0;
};

Seen Look() {
    Seen seen;
    seen.fullScreen = AppWindowFullScreen(MainWindow);
    WindowRect client;
    if (GetWindowClientRect(MainWindow, &client)) {
        seen.clientWidth = client.Width();
        seen.clientHeight = client.Height();
    }
    seen.screen = FrontEndScreen;
    seen.selected = GlobalMenu.selected;
    seen.mode = PlayMode;
    seen.inPlay = InPlay;
    seen.framesPresented = HeadlessLastFrame().count;
    return seen;
}

void AltEnter() { HeadlessEvents::PushKey(kKeyReturn, kModAlt); }
}  // namespace

TEST_F(GameControls, AltEnterSwitchesFullScreenInTheMenuAndInPlayWithoutAPauseOrALoad) {
    constexpr int kLimit = kMenuInputFrame + 400;
    static std::array<Seen, kLimit + 2> seen;  // seen[f]: before frame f
    const int a = kMenuInputFrame;
    int start = 0;
    uint64_t allocationsInPlay = 99;
    RunGame(kLimit, [&](int frame) {
        seen[static_cast<size_t>(frame)] = Look();
        const int f = frame - a;
        if (f == 0 || f == 4) AltEnter();  // on the menu: full screen and back
        if (f == 8) HeadlessEvents::PushMouseMove(0, -36);  // New Game
        if (f == 9) HeadlessEvents::PushMouseButton(0, true);
        if (f == 10) HeadlessEvents::PushMouseButton(0, false);
        if (InPlay && start == 0) start = frame;
        // Well into play (the wave has flown in): full screen, ten frames, and back.
        if (start && frame == start + 200) {
            AllocationCounter::Start();
            AltEnter();
        }
        if (start && frame == start + 210) AltEnter();
        if (start && frame == start + 220) allocationsInPlay = AllocationCounter::Stop();
    });
    ASSERT_GT(start, 0) << "New Game started a game";

    EXPECT_TRUE(seen[a + 1].fullScreen);
    EXPECT_EQ(seen[a + 1].clientWidth, 1920) << "the desktop's own size";
    EXPECT_EQ(seen[a + 1].clientHeight, 1080);
    EXPECT_EQ(seen[a + 1].screen, MainMenu);
    EXPECT_EQ(seen[a + 1].selected, 1) << "Alt+Enter is no Return for the menu";
    EXPECT_FALSE(seen[a + 5].fullScreen);
    EXPECT_EQ(seen[a + 5].clientWidth, 640) << "the window's own size again";
    EXPECT_EQ(seen[a + 5].clientHeight, 480);

    const int s = start + 200;
    for (int frame = s + 1; frame <= s + 20; ++frame) {
        const Seen& now = seen[static_cast<size_t>(frame)];
        EXPECT_EQ(now.mode, Running) << "frame " << frame - s << " after the switch";
        EXPECT_EQ(now.inPlay, 1);
        EXPECT_EQ(now.framesPresented, seen[static_cast<size_t>(frame - 1)].framesPresented + 1)
            << "a picture every frame, " << frame - s << " after the switch";
    }
    EXPECT_TRUE(seen[s + 1].fullScreen);
    EXPECT_TRUE(seen[s + 10].fullScreen);
    EXPECT_FALSE(seen[s + 11].fullScreen);
    EXPECT_EQ(allocationsInPlay, 0u) << "nothing was loaded again";
}
