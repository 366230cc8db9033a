// The game's own code with its SDL back ends in a child process, under a private X server, with a
// player's input taking the real way through X (XTest): clicks and movement during the splash
// pictures, as a player trying to skip them gives, leave the menu standing on "Scores" with no
// screen opened once it takes input.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "frontend/frontend_globals.h"
#include "gameplay/play_state.h"
#include "platform/window/tests/xvfb_server.h"
#include "shell/game_main.h"
#include "shell/shell_globals.h"
#include "shell/tests/game_files.h"
#include "tests/support/temp_game_folder.h"

// Xlib's macros (None, Bool, Status) would break the headers above: it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {
// What the child reports once its game has ended.
struct MenuReport {
    int screen = -1, selected = -1, pending = -2, inPlay = -1, menuRead = 0;
};

int gInstanceAnchor;
int gSecondsReading = 0;
int gSecondsWaited = 0;

// Once a second in the child: the game ends (as on Ctrl+C) when its menu has been taking input
// for three seconds, or after a minute in any case.
void OnTick(int) {
    if (MenuTookInput) ++gSecondsReading;
    if (gSecondsReading >= 3 || ++gSecondsWaited >= 60) {
        InterruptRequested = 1;
        return;
    }
    alarm(1);
}

void Click(Display* display) {
    XTestFakeButtonEvent(display, 1, True, 0);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    XTestFakeButtonEvent(display, 1, False, 0);
    XSync(display, False);
}
}  // namespace

class SdlMenu : public TempGameFolder {
protected:
    void SetUp() override {
        TempGameFolder::SetUp();
        if (server_.Start("1024x768x24").empty()) GTEST_SKIP() << "no X server";
        ASSERT_TRUE(PrepareGameData(QUORVIK_GAME_DATA));
        ASSERT_TRUE(WriteGameSetup(1, 640, 480));
    }
    XvfbServer server_;
};

TEST_F(SdlMenu, ClicksDuringTheSplashPicturesOpenNothing) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        setenv("DISPLAY", server_.Start().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::signal(SIGALRM, OnTick);
        alarm(1);
        const int code = GameMain(reinterpret_cast<InstanceHandle>(&gInstanceAnchor));
        MenuReport report{FrontEndScreen, GlobalMenu.selected, PendingMenuAction, InPlay, gSecondsReading};
        const bool written = write(fds[1], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
        _exit(written ? code : 99);
    }
    close(fds[1]);
    ASSERT_GT(child, 0);

    Display* display = XOpenDisplay(server_.Start().c_str());
    ASSERT_NE(display, nullptr);
    // The window opens centred on the screen. The splash pictures take about nineteen seconds:
    // clicks and movement over the first sixteen.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    XTestFakeMotionEvent(display, 0, 512, 384, 0);
    for (int second = 2; second <= 16; second += 2) {
        Click(display);
        if (second % 4 == 0) XTestFakeRelativeMotionEvent(display, 0, 50, 0);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(1940));
    }
    XCloseDisplay(display);

    MenuReport report;
    const ssize_t got = read(fds[0], &report, sizeof report);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof report)) << "the game reported its state";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GE(report.menuRead, 3) << "the menu took input for a while before the game ended";
    EXPECT_EQ(report.screen, MainMenu) << "no screen was opened";
    EXPECT_EQ(report.selected, 1) << "the menu stands on \"Scores\"";
    EXPECT_EQ(report.pending, -1) << "neither New Game nor Quit was chosen";
    EXPECT_EQ(report.inPlay, 0);
}
