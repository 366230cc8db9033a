// The player's other controls through the real program on the headless platform: Alt+Enter
// switches between the window and full screen at any moment without a pause or a reload; the
// keyboard and a gamepad work the menu and play as the mouse does.
#include <gtest/gtest.h>

#include <array>

#include "frontend/frontend_globals.h"
#include "input/stand_in_controls.h"
#include "gameplay/alien_wave.h"
#include "gameplay/play_state.h"
#include "platform/graphics/headless/headless_display.h"
#include "platform/window/gamepad_layout.h"
#include "platform/window/headless/headless_events.h"
#include "platform/window/virtual_key.h"
#include "platform/window/window.h"
#include "shell/shell_globals.h"
#include "shell/tests/game_folder_test.h"
#include "tests/support/allocation_counter.h"

namespace {
// Two splash pictures, then half the menu's fade: the menu begins taking input 49 frames into its
// fade (frame 566 + 49), dropping what came before; input given from the next frame on counts.
constexpr int kMenuInputFrame = 566 + 50;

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
    int frameWidth = 0, frameHeight = 0;  // of the last picture presented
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
    seen.frameWidth = HeadlessLastFrame().width;
    seen.frameHeight = HeadlessLastFrame().height;
    return seen;
}

void AltEnter() { HeadlessEvents::PushKey(kKeyReturn, kModAlt); }

float ShipX() { return GlobalShip.instance.object.position.x; }

bool LaserFlying() {
    for (const Shot& shot : Lasers) {
        if (shot.state == ShotFlying) return true;
    }
    return false;
}

// What play did, frame by frame from its first frame: where the ship was, whether it could move,
// whether a laser flew, the play mode.
struct PlayTrace {
    int start = 0;  // the first frame in play
    std::array<float, 600> x{};
    std::array<uint8_t, 600> playing{}, laser{}, mode{};

    void Look(int frame) {
        if (InPlay && start == 0) start = frame;
        const int k = start ? frame - start : -1;
        if (k < 0 || k >= static_cast<int>(x.size())) return;
        x[size_t(k)] = ShipX();
        playing[size_t(k)] = GlobalShip.state == ShipState::Playing && GlobalWave.phase != AliensArriving;
        laser[size_t(k)] = LaserFlying();
        mode[size_t(k)] = PlayMode;
    }
    // Frames of movement from frame `from` (its own included) until the ship stands at `edge`; -1
    // if it never does within 60.
    int FramesToReach(int from, float edge) const {
        for (int k = from; k < from + 60; ++k) {
            if (x[size_t(k)] == edge) return k - from;
        }
        return -1;
    }
};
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
            // Some window managers take the focus away and give it back around the switch.
            HeadlessEvents::PushFocus(kActivateInactive);
            HeadlessEvents::PushFocus(kActivateActive);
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
    EXPECT_EQ(seen[s + 10].frameWidth, 640) << "still drawn at the chosen resolution";
    EXPECT_EQ(seen[s + 10].frameHeight, 480);
    EXPECT_FALSE(seen[s + 11].fullScreen);
    EXPECT_EQ(allocationsInPlay, 0u) << "nothing was loaded again";
}

// Alt+Enter is the full-screen switch however its keys are let go: Alt first while Enter stays
// down for frames, or Alt pressed a frame before and all of it let go within the next. No frame
// between sees a Return, so the menu (on New Game) starts nothing; a plain Return afterwards does.
TEST_F(GameControls, AltEnterLetGoInAnyOrderIsNoReturn) {
    const int a = kMenuInputFrame;
    static std::array<Seen, 120> seen;  // seen[f]: before frame a + f
    int start = 0;
    RunGame(a + 200, [&](int frame) {
        const int f = frame - a;
        if (f >= 0 && f < int(seen.size())) seen[size_t(f)] = Look();
        if (InPlay && start == 0) start = frame;
        if (f == 0) HeadlessEvents::PushKey(kKeyUp);  // New Game
        if (f == 2) HeadlessEvents::PushKeyDown(kKeyAlt);
        if (f == 3) HeadlessEvents::PushKeyDown(kKeyReturn, kModAlt);
        if (f == 4) HeadlessEvents::PushKeyUp(kKeyAlt);  // Enter still held
        if (f == 9) HeadlessEvents::PushKeyUp(kKeyReturn);
        if (f == 12) HeadlessEvents::PushKeyDown(kKeyAlt);
        if (f == 13) {
            HeadlessEvents::PushKeyDown(kKeyReturn, kModAlt);
            HeadlessEvents::PushKeyUp(kKeyAlt);
            HeadlessEvents::PushKeyUp(kKeyReturn);
        }
        if (f == 100) HeadlessEvents::PushKey(kKeyReturn);
    });
    EXPECT_EQ(seen[2].selected, 0) << "Up: New Game";
    for (int f = 4; f <= 10; ++f) EXPECT_TRUE(seen[size_t(f)].fullScreen) << "frame " << f;
    EXPECT_FALSE(seen[14].fullScreen) << "the second switch took it back";
    for (int f = 2; f <= 100; ++f) {
        ASSERT_EQ(seen[size_t(f)].screen, MainMenu) << "frame " << f;
        ASSERT_EQ(seen[size_t(f)].inPlay, 0) << "frame " << f;
    }
    EXPECT_GT(start, a + 100) << "a plain Return chose New Game";
}

// The menu with the arrows and Return; in play the arrows steer the ship from one edge of the field
// to the other in 30 frames (a second) and Space fires. A tap between two frames counts once; a
// held arrow steps the menu once.
TEST_F(GameControls, ArrowsSpaceAndReturnWorkTheMenuAndPlayAsTheMouseDoes) {
    const int a = kMenuInputFrame;
    std::array<uint8_t, 40> selected{};
    PlayTrace play;
    const auto p = [&](int frame) { return play.start ? frame - play.start : -1; };
    RunGame(a + 600, [&](int frame) {
        if (frame >= a && frame < a + 40) selected[size_t(frame - a)] = GlobalMenu.selected;
        play.Look(frame);
        const int f = frame - a;
        if (f == 1) HeadlessEvents::PushKeyDown(kKeyDown);  // held five frames, no repeat: one step
        if (f == 6) HeadlessEvents::PushKeyUp(kKeyDown);
        if (f == 8 || f == 10) HeadlessEvents::PushKey(kKeyUp);
        if (f == 12) HeadlessEvents::PushKey(kKeyReturn);  // New Game
        if (p(frame) == 240) HeadlessEvents::PushKeyDown(kKeyLeft);
        if (p(frame) == 260) HeadlessEvents::PushKeyUp(kKeyLeft);
        if (p(frame) == 262) HeadlessEvents::PushKeyDown(kKeyRight);
        if (p(frame) == 300) HeadlessEvents::PushKeyUp(kKeyRight);
        if (p(frame) == 302) HeadlessEvents::PushKey(kKeySpace);
    });
    EXPECT_EQ(selected[2], 2) << "Down: Credits";
    EXPECT_EQ(selected[7], 2) << "held, it stepped once a press";
    EXPECT_EQ(selected[9], 1);
    EXPECT_EQ(selected[11], 0) << "Up twice: New Game";
    ASSERT_GT(play.start, 0) << "Return chose New Game";
    for (int k = 240; k <= 304; ++k) ASSERT_TRUE(play.playing[size_t(k)]) << "the ship flew all along, frame " << k;
    EXPECT_EQ(play.x[261], PlayerShip::kMinX) << "Left took the ship to the left edge";
    EXPECT_EQ(play.FramesToReach(262, PlayerShip::kMaxX), 30) << "full tilt crosses the field in a second";
    EXPECT_FALSE(play.laser[302]);
    EXPECT_TRUE(play.laser[303]) << "a tap of Space fired";
}

// A gamepad plugged in on the menu: the d-pad and A choose; pulled out and plugged in again during
// play, its stick steers (nothing inside the dead zone, across the field in a second at full
// tilt), the d-pad steers, A and the right trigger fire, Start pauses and resumes, Back ends the
// game (B does on the scores screen in acceptance_controls_flow_test).
TEST_F(GameControls, AGamepadPluggedInAtAnyTimeWorksTheMenuAndPlays) {
    const int a = kMenuInputFrame;
    std::array<uint8_t, 20> selected{};
    PlayTrace play;
    const auto p = [&](int frame) { return play.start ? frame - play.start : -1; };
    RunGame(a + 900, [&](int frame) {
        if (frame >= a && frame < a + 20) selected[size_t(frame - a)] = GlobalMenu.selected;
        play.Look(frame);
        const int f = frame - a;
        if (f == -100) HeadlessEvents::PushPadPlugged(true);
        if (f == 1) HeadlessEvents::PushPadButton(kPadButtonUp, true);
        if (f == 2) HeadlessEvents::PushPadButton(kPadButtonUp, false);
        if (f == 3) {  // a tap between two frames
            HeadlessEvents::PushPadButton(kPadButtonA, true);
            HeadlessEvents::PushPadButton(kPadButtonA, false);
        }
        const int k = p(frame);
        if (k == 150) HeadlessEvents::PushPadPlugged(false);
        if (k == 180) HeadlessEvents::PushPadPlugged(true);
        if (k == 230) HeadlessEvents::PushPadAxis(kPadAxisLeftX, -32768);
        if (k == 260) HeadlessEvents::PushPadAxis(kPadAxisLeftX, 32767);
        if (k == 300) HeadlessEvents::PushPadAxis(kPadAxisLeftX, -7000);  // inside the dead zone
        if (k == 310) HeadlessEvents::PushPadAxis(kPadAxisLeftX, 0);
        if (k == 310) HeadlessEvents::PushPadButton(kPadButtonLeft, true);
        if (k == 315) HeadlessEvents::PushPadButton(kPadButtonLeft, false);
        if (k == 318) HeadlessEvents::PushPadAxis(kPadAxisRightTrigger, 30000);
        if (k == 320) HeadlessEvents::PushPadAxis(kPadAxisRightTrigger, 0);
        if (k == 400) {
            HeadlessEvents::PushPadButton(kPadButtonStart, true);
            HeadlessEvents::PushPadButton(kPadButtonStart, false);
        }
        if (k == 480) {
            HeadlessEvents::PushPadButton(kPadButtonStart, true);
            HeadlessEvents::PushPadButton(kPadButtonStart, false);
        }
        if (k == 590) HeadlessEvents::PushPadButton(kPadButtonBack, true);
    });
    EXPECT_EQ(selected[2], 0) << "d-pad up: New Game";
    ASSERT_GT(play.start, 0) << "A chose New Game";
    for (int k = 230; k <= 320; ++k) ASSERT_TRUE(play.playing[size_t(k)]) << "the ship flew all along, frame " << k;
    EXPECT_EQ(play.x[260], PlayerShip::kMinX) << "the pad plugged in again during play steers";
    EXPECT_EQ(play.FramesToReach(260, PlayerShip::kMaxX), 30) << "full tilt crosses the field in a second";
    EXPECT_EQ(play.x[310], PlayerShip::kMaxX) << "a stick inside its dead zone leaves the ship alone";
    EXPECT_NEAR(play.x[316], PlayerShip::kMaxX - 5 * kFullTiltCounts / 3.0f, 1e-3f) << "five frames of d-pad left";
    EXPECT_FALSE(play.laser[318]);
    EXPECT_TRUE(play.laser[319]) << "the right trigger fired";
    EXPECT_EQ(play.mode[401], Paused) << "Start paused";
    EXPECT_EQ(play.mode[479], Paused);
    EXPECT_EQ(play.mode[590], Running) << "Start again resumed";
    EXPECT_EQ(play.mode[591], Stopped) << "Back ended the game as Escape does";
}
