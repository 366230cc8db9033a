// The real quorvik program with its SDL back ends in a private X server: it opens its window, goes
// through the splash pictures to the menu, and ends cleanly, saving the high-score table, when the
// window's close box is pressed (the window manager's close request, WM_DELETE_WINDOW), when its
// display goes away, or when another client destroys its window. Its picture follows the size the
// window really has, in full screen, after Alt+Enter and after a resize.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/window/tests/xvfb_server.h"
#include "shell/tests/game_folder_test.h"

// Xlib's macros (None, Bool, Status) would break the test framework's headers: it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "platform/window/tests/top_window_finder.h"

namespace {
// The window titled `title` once it has opened (up to ten seconds), else 0.
Window WaitForWindow(Display* display, const char* title) {
    Window window = 0;
    for (int i = 0; i < 100 && !window; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        window = FindTopWindow(display, title);
    }
    return window;
}

// How much the window's picture varies: 0 for a blank (one-colour) screen.
double PictureSpread(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 0;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return 0;
    double sum = 0, squares = 0;
    const int n = attributes.width * attributes.height;
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const double grey = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
            sum += grey;
            squares += grey * grey;
        }
    }
    XDestroyImage(image);
    const double mean = sum / n;
    return squares / n - mean * mean;
}

// The brightest grey (sum of the three channels) and the spread of the grey in a part of the
// window's picture.
struct RegionLook {
    double brightest = 0;
    double spread = 0;
};
RegionLook LookAt(Display* display, Window window, int left, int top, int width, int height) {
    RegionLook look;
    XImage* image = XGetImage(display, window, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image) return look;
    double sum = 0, squares = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const double grey = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
            sum += grey;
            squares += grey * grey;
            if (grey > look.brightest) look.brightest = grey;
        }
    }
    XDestroyImage(image);
    const double n = static_cast<double>(width) * height;
    look.spread = squares / n - (sum / n) * (sum / n);
    return look;
}

// The window's size and corner as the server has them; waits up to three seconds for `width` x
// `height`.
XWindowAttributes WaitForSize(Display* display, Window window, int width, int height) {
    XWindowAttributes attributes{};
    for (int i = 0; i < 60; ++i) {
        XGetWindowAttributes(display, window, &attributes);
        if (attributes.width == width && attributes.height == height) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return attributes;
}

// Alt+Enter typed into `window` as a keyboard does it (the XTest extension), the window focused first.
void PressAltEnter(Display* display, Window window) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L), enter = XKeysymToKeycode(display, XK_Return);
    XTestFakeKeyEvent(display, alt, True, 0);
    XTestFakeKeyEvent(display, enter, True, 0);
    XTestFakeKeyEvent(display, enter, False, 0);
    XTestFakeKeyEvent(display, alt, False, 0);
    XFlush(display);
}

// Windows can come and go under our feet (the game's window may be re-made when its renderer is
// set up): a request about a window that no longer exists is not fatal here.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Kills the game if the test ends early, so no game outlives its test.
struct ChildGuard {
    pid_t pid = -1;
    ~ChildGuard() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

void PressCloseBox(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}
}  // namespace

// Each test: a private X server, the game folder without a high-score table (so a saved table
// shows the save), and the real program started on that server, killed if the test ends early.
class SdlGame : public GameFolderTest {
protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        if (server_.Start(screen_).empty()) GTEST_SKIP() << "no X server";
        std::remove("Data/HighScore.dat");
    }
    const std::string& DisplayName() { return server_.Start(); }
    pid_t StartGame() {
        guard_.pid = StartRealGame(QUORVIK_PROGRAM, DisplayName().c_str());
        return guard_.pid;
    }
    pid_t GamePid() const { return guard_.pid; }
    // Starts the game and opens a connection to its display; `window` is the game's window once it
    // has opened.
    void StartAndWatch(Display** display, Window* window) {
        ASSERT_GT(StartGame(), 0);
        XSetErrorHandler(IgnoreXErrors);
        *display = XOpenDisplay(DisplayName().c_str());
        ASSERT_NE(*display, nullptr);
        *window = WaitForWindow(*display, "Quorvik");
        ASSERT_NE(*window, 0u) << "the game window did not open";
    }
    // The game ended by itself: nothing left to kill.
    void GameEnded() { guard_.pid = -1; }
    void StopServer() { server_.Stop(); }

    const char* screen_ = "1024x768x24";

private:
    XvfbServer server_;
    ChildGuard guard_;  // after the server, so the game goes before its display
};

TEST_F(SdlGame, OpensReachesTheMenuAndQuitsWithTheCloseBox) {
    Display* display = nullptr;
    Window window = 0;
    ASSERT_NO_FATAL_FAILURE(StartAndWatch(&display, &window));
    const pid_t game = GamePid();

    // Two splash pictures of about 9.5 seconds each, then the menu fades in.
    std::this_thread::sleep_for(std::chrono::seconds(22));
    window = FindTopWindow(display, "Quorvik");
    ASSERT_NE(window, 0u);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.width, 640);
    EXPECT_EQ(attributes.height, 480);
    EXPECT_GT(PictureSpread(display, window), 100.0) << "the menu over the title picture is showing";
    int status = 0;
    ASSERT_EQ(waitpid(game, &status, WNOHANG), 0) << "the game is still running";

    PressCloseBox(display, window);
    if (!WaitForGameExit(game, 10000, &status)) FAIL() << "the game did not end after its close box";
    GameEnded();
    XCloseDisplay(display);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile("Data/HighScore.dat").size(), 150u) << "the table was saved on the way out";
}

TEST_F(SdlGame, SavesTheTableAndEndsWhenTheDisplayGoesAway) {
    const pid_t game = StartGame();
    ASSERT_GT(game, 0);
    std::this_thread::sleep_for(std::chrono::seconds(4));  // well past start-up, on the first splash
    int status = 0;
    ASSERT_EQ(waitpid(game, &status, WNOHANG), 0) << "the game is running";
    StopServer();

    ASSERT_TRUE(WaitForGameExit(game, 10000, &status)) << "the game did not end without its display";
    GameEnded();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile("Data/HighScore.dat").size(), 150u);
}

TEST_F(SdlGame, SavesTheTableAndEndsWhenAnotherClientDestroysTheWindow) {
    // What `xdotool windowclose` does: another X client destroys the game's window.
    Display* display = nullptr;
    Window window = 0;
    ASSERT_NO_FATAL_FAILURE(StartAndWatch(&display, &window));
    const pid_t game = GamePid();
    std::this_thread::sleep_for(std::chrono::seconds(3));  // past start-up, on the first splash
    window = FindTopWindow(display, "Quorvik");  // the one drawn on now (set-up may re-make it)
    ASSERT_NE(window, 0u);
    XDestroyWindow(display, window);
    XSync(display, False);

    int status = 0;
    const bool ended = WaitForGameExit(game, 10000, &status);
    XCloseDisplay(display);
    ASSERT_TRUE(ended) << "the game did not end when its window was destroyed";
    GameEnded();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile("Data/HighScore.dat").size(), 150u) << "the table was saved on the way out";
}

// A wide display, so the 4:3 picture has bars beside it.
class SdlGameOnAWideDisplay : public SdlGame {
protected:
    SdlGameOnAWideDisplay() { screen_ = "1280x720x24"; }
};

// Full screen at 800 x 600 on a display with no window manager: the window must really cover the
// display (else the picture, scaled for the display, is cut off). Alt+Enter gives the window its
// own size and takes the display again; a window resized by another client shows the whole
// picture with bars.
TEST_F(SdlGameOnAWideDisplay, FullScreenAltEnterAndAResizeKeepTheWholePictureInTheWindow) {
    ASSERT_TRUE(WriteGameSetup(0, 800, 600));
    Display* display = nullptr;
    Window window = 0;
    ASSERT_NO_FATAL_FAILURE(StartAndWatch(&display, &window));
    const pid_t game = GamePid();

    // The first splash picture stands from about 3.3 to 7.3 seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(3800));
    window = FindTopWindow(display, "Quorvik");  // made again when its renderer was set up
    ASSERT_NE(window, 0u);
    XWindowAttributes attributes = WaitForSize(display, window, 1280, 720);
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);
    ASSERT_EQ(attributes.width, 1280) << "the full-screen window covers the display";
    ASSERT_EQ(attributes.height, 720);
    // The picture is 960 x 720 in the middle: bars of 160 columns on each side.
    EXPECT_EQ(LookAt(display, window, 0, 0, 150, 720).brightest, 0) << "a black bar on the left";
    EXPECT_EQ(LookAt(display, window, 1130, 0, 150, 720).brightest, 0) << "a black bar on the right";
    EXPECT_GT(LookAt(display, window, 170, 0, 940, 720).spread, 100.0) << "the picture between them";

    PressAltEnter(display, window);
    attributes = WaitForSize(display, window, 800, 600);
    EXPECT_EQ(attributes.width, 800) << "Alt+Enter: the window at the chosen resolution";
    EXPECT_EQ(attributes.height, 600);

    XResizeWindow(display, window, 1000, 500);
    XFlush(display);
    attributes = WaitForSize(display, window, 1000, 500);
    ASSERT_EQ(attributes.width, 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a few frames at the new size
    // 666 x 500 in the middle: bars of 167 columns.
    EXPECT_EQ(LookAt(display, window, 0, 0, 160, 500).brightest, 0);
    EXPECT_EQ(LookAt(display, window, 840, 0, 160, 500).brightest, 0);
    EXPECT_GT(LookAt(display, window, 180, 0, 640, 500).spread, 100.0);

    PressAltEnter(display, window);
    attributes = WaitForSize(display, window, 1280, 720);
    EXPECT_EQ(attributes.width, 1280) << "Alt+Enter again: full screen";

    int status = 0;
    ASSERT_EQ(waitpid(game, &status, WNOHANG), 0) << "the game is still running";
    PressCloseBox(display, window);
    if (!WaitForGameExit(game, 10000, &status)) FAIL() << "the game did not end after its close box";
    GameEnded();
    XCloseDisplay(display);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
