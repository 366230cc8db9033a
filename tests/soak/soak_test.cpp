// The real program on the headless platform for 100,000 frames of random mouse movement and
// buttons, keys, typed characters and focus changes, through the splash pictures, the menu, the
// scores and credits screens, name entry and many games. Built with the address and
// undefined-behaviour sanitizers, any error or leak ends the process with a report; the game's
// own allocation report at exit must show no byte still held. Every tenth frame is drawn.
//
// The input is random but reproducible: QUORVIK_SOAK_SEED picks another seed and
// QUORVIK_SOAK_FRAMES a shorter or longer run, for a developer chasing a report.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "frontend/frontend_globals.h"
#include "frontend/menu.h"
#include "platform/debug/debug_output.h"
#include "platform/graphics/headless/headless_display.h"
#include "platform/window/headless/headless_events.h"
#include "platform/window/virtual_key.h"
#include "platform/window/window_message.h"
#include "shell/shell_globals.h"
#include "shell/tests/game_folder_test.h"

namespace {
constexpr int kQuitItem = 3;  // the menu's last item ends the program, which the soak must not

uint32_t FromEnvironment(const char* name, uint32_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : fallback;
}

// Keys the game or the window system reacts to, and some it ignores. Alt is left out: Alt+F4
// closes the window, which would end the soak early.
constexpr uint32_t kKeys[] = {kKeyEscape, kKeyPause, kKeyReturn, kKeySpace, kKeyBack, kKeyTab,
                              kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kKeyF1, kKeyF1 + 11,
                              kKeyControl, kKeyShift, 'A', 'C', 'E', 'Z', '0', '9', kKeyMinus,
                              kKeyPeriod, kKeyNumpad0 + 5, kKeyDelete, kKeyHome};

class RandomPlayer {
public:
    explicit RandomPlayer(uint32_t seed) : random_(seed) {}

    int gamesStarted = 0;
    int menuVisits = 0;
    int focusLosses = 0;

    void BeforeFrame() {
        const bool onMenu = InPlay == 0 && FrontEndScreen == MainMenu;
        if (InPlay != 0 && !wasInPlay_) ++gamesStarted;
        if (onMenu && !wasOnMenu_) ++menuVisits;
        wasInPlay_ = InPlay != 0;
        wasOnMenu_ = onMenu;

        if (focusLostFor_ > 0 && --focusLostFor_ == 0) HeadlessEvents::PushFocus(kActivateActive);
        if (focusLostFor_ == 0 && Chance(2)) {
            HeadlessEvents::PushFocus(kActivateInactive);
            focusLostFor_ = 1 + Below(60);
            ++focusLosses;
        }
        if (onMenu) {
            MenuMouse();
        } else if (InPlay != 0) {
            if (Chance(400)) HeadlessEvents::PushMouseMove(Between(-80, 80), Between(-80, 80));
            if (Chance(60)) SetButton(0, !buttonDown_[0]);
            if (Chance(10)) SetButton(1 + Below(3), Chance(500));
        } else {
            // The scores and credits screens do not read the mouse: movement made there would
            // reach the menu all at once with a held button, and could choose its last item.
            for (int button = 0; button < 4; ++button) SetButton(button, false);
        }
        if (Chance(20)) HeadlessEvents::PushMouseWheel(Between(-240, 240));
        // Escape ends a game or leaves a screen: rare enough that games last a while.
        if (Chance(2)) HeadlessEvents::PushKey(kKeyEscape);
        if (Chance(60)) {
            const uint32_t key = kKeys[1 + Below(sizeof kKeys / sizeof kKeys[0] - 1)];
            const uint32_t modifiers = Chance(200) ? kModShift : Chance(100) ? kModControl : 0;
            // On the menu the arrows and Return or Space move and click as the mouse does: the
            // mouse's rules above keep it off the last item, so those keys are left out there.
            if (!onMenu || !WorksTheMenu(key)) HeadlessEvents::PushKey(key, modifiers);
        }
        if (Chance(30)) HeadlessEvents::PushChar(static_cast<uint8_t>(1 + Below(255)));
        if (Chance(3) && !onMenu) HeadlessEvents::PushText("ACE\r");
    }

private:
    static bool WorksTheMenu(uint32_t key) {
        return key == kKeyUp || key == kKeyDown || key == kKeyReturn || key == kKeySpace;
    }
    // True with a chance of `perMille` in 1000.
    bool Chance(uint32_t perMille) { return Below(1000) < perMille; }
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(random_() % n); }
    int32_t Between(int32_t low, int32_t high) {
        return low + static_cast<int32_t>(Below(static_cast<uint32_t>(high - low + 1)));
    }
    void SetButton(int button, bool down) {
        if (buttonDown_[button] == down) return;
        HeadlessEvents::PushMouseButton(button, down);
        buttonDown_[button] = down;
    }

    // Moves and clicks on the menu without ever choosing its last item: a held button is let go
    // first, a selection on the last item is moved up, and a click comes without movement, which
    // could step the selection onto the last item before the click is read.
    void MenuMouse() {
        if (buttonDown_[0]) {
            SetButton(0, false);
        } else if (GlobalMenu.selected >= kQuitItem) {
            HeadlessEvents::PushMouseMove(0, -80);
        } else if (Chance(40)) {
            SetButton(0, true);
        } else if (Chance(400)) {
            int32_t dy = Between(-80, 80);
            if (GlobalMenu.selected + 1 >= kQuitItem && dy > 0) dy = -dy;
            HeadlessEvents::PushMouseMove(Between(-80, 80), dy);
        }
    }

    std::mt19937 random_;
    bool wasInPlay_ = false;
    bool wasOnMenu_ = false;
    bool buttonDown_[4] = {};
    uint32_t focusLostFor_ = 0;
};
}  // namespace

class Soak : public GameFolderTest {
protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        HeadlessResetDisplay();
    }
};

TEST_F(Soak, HundredThousandFramesOfRandomInput) {
    const uint32_t seed = FromEnvironment("QUORVIK_SOAK_SEED", 20240611);
    const int frames = static_cast<int>(FromEnvironment("QUORVIK_SOAK_FRAMES", 100000));
    RandomPlayer player(seed);
    DebugCapture capture;
    SetDebugOutputCapture(&capture);
    // Every tenth frame is drawn and shown; the others skip the pixels (the device still checks
    // every draw it is given). Drawing every frame under the sanitizers took most of the run.
    const GameRun run = RunGame(frames, [&](int frame) {
        DrawFrames(frame % 10 == 0);
        player.BeforeFrame();
    });
    SetDebugOutputCapture(nullptr);
    std::printf("seed %u: %d frames, %d games started, %d menu visits, %d focus losses\n", seed,
                run.framesRun, player.gamesStarted, player.menuVisits, player.focusLosses);

    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.exitCode, 0);
    // The whole run happened: nothing ended the program before its close box was pressed. (The
    // close can take a frame to act, when the random input left events of its own queued ahead
    // of it.)
    EXPECT_GE(run.framesRun, frames);
    EXPECT_LE(run.framesRun, frames + 1);
    EXPECT_GT(player.gamesStarted, 1);
    EXPECT_GT(player.menuVisits, 1);

    // The exit report is the last thing written: the total of bytes still held, then one line per
    // block, so a clean exit ends in a total of 0 and no line.
    const std::string output = capture.text ? capture.text : "";
    const std::string tail = output.size() > 4000 ? output.substr(output.size() - 4000) : output;
    EXPECT_TRUE(output.size() >= 4 && output.compare(output.size() - 4, 4, "\n0\n\n") == 0)
        << "the allocation report shows memory still held:\n" << tail;
}
