// The SDL back end of the window system: without a video device it fails cleanly; with one (a
// private X server started for the test, when Xvfb is installed) SDL events become the same
// messages the headless twin gives.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window/sdl/sdl_window_access.h"
#include "platform/window/tests/xvfb_server.h"
#include "platform/window/virtual_key.h"
#include "platform/window/window.h"

// Xlib's macros (None, Bool, Status) would break the test framework's headers: it comes last.
#include <SDL_syswm.h>

namespace {
// Runs the window system on SDL and checks which messages reach a window procedure. The tests that
// push events open a window, drain the queue, clear gSeen, push raw SDL events, drain again and
// compare gSeen with an expected list. The clearing comes after the first drain because opening a
// window can leave messages of its own. A release of the window system comes before the
// environment is changed, and the window class is registered again after it.
std::vector<WindowMessage> gSeen;

// Creation is left out, so the expected lists start with what comes later. Passing the message on
// to the default procedure is what turns a close into a destroy, which the close test relies on.
MessageResult RecordingProcedure(WindowHandle window, uint32_t message, MessageWord wParam, MessageLong lParam) {
    if (message != kMsgCreate) {
        WindowMessage seen;
        seen.message = message;
        seen.wParam = wParam;
        seen.lParam = lParam;
        gSeen.push_back(seen);
    }
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

// ASSERT_NE needs a function that returns void, and on failure it leaves just this helper: the
// caller has to notice the failure itself.
void RegisterRecordingClass() {
    WindowClass windowClass;
    windowClass.procedure = RecordingProcedure;
    windowClass.className = "Window Class";
    ASSERT_NE(RegisterWindowClass(windowClass), 0);
}

// No window or range filter is given, so program messages are taken too. The peek removes what it
// finds and does not wait, so the loop ends when the queue is empty.
void Drain() {
    WindowMessage message;
    while (PeekWindowMessage(&message, nullptr, 0, 0, kPeekRemove)) {
        TranslateWindowMessage(&message);
        DispatchWindowMessage(&message);
    }
}
}  // namespace

TEST(SdlWindowNoDisplay, WindowCreationFailsWithAClearMessage) {
    ReleaseWindowSystem();
    // Naming the x11 driver keeps SDL from falling back to another one that would work without a
    // display; with DISPLAY unset below, that driver has nothing to connect to.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    RegisterRecordingClass();
    // The capture starts before the window is created, because the "no video device" text is
    // looked for in the same output as the message box's text.
    testing::internal::CaptureStderr();
    EXPECT_EQ(CreateAppWindow(0, "Window Class", "Quorvik", 0x00CA0000, 0, 0, 646, 508, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetScreenMetric(kMetricScreenWidth), 0);
    ShowMessageBox(nullptr, "CreateRender() Failed - Error Code: 1", "Error", kMessageBoxOk);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("no video device"), std::string::npos) << written;
    EXPECT_NE(written.find("Error: CreateRender() Failed - Error Code: 1\n"), std::string::npos) << written;
    // The failed creation must leave nothing queued, and a null handle must map to a null SDL
    // window.
    WindowMessage message;
    EXPECT_FALSE(PeekWindowMessage(&message, nullptr, 0, 0, kPeekRemove));
    EXPECT_EQ(SdlWindowOf(nullptr), nullptr);
    ReleaseWindowSystem();
}

namespace {
// A private X server for the tests that need a display; skipped where Xvfb is not installed.
class SdlWindowTest : public ::testing::Test {
protected:
    // Runs once for the suite. An empty name means that no server could be started, and SetUp then
    // skips the tests.
    static void SetUpTestSuite() { display_ = server_.Start(); }
    static void TearDownTestSuite() {
        // Released before the server stops: Xlib ends the process by default when its connection
        // breaks.
        ReleaseWindowSystem();
        server_.Stop();
    }
    void SetUp() override {
        // A skip in SetUp leaves the test body out, but TearDown still runs, so releasing must
        // work with nothing open.
        if (display_.empty()) GTEST_SKIP() << "no Xvfb to give the test a display";
        // SDL reads these variables when its video part starts, so whatever an earlier test opened
        // has to go first.
        ReleaseWindowSystem();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("DISPLAY", display_.c_str(), 1);
        gSeen.clear();
        RegisterRecordingClass();
    }
    void TearDown() override { ReleaseWindowSystem(); }

    // Grows a 640x480 client area to the outer size, then halves what is left of the screen. An
    // outer width of 646 on a 1280 screen, for example, gives x = (1280 - 646) / 2 = 317.
    static WindowHandle OpenCentred() {
        WindowRect rect{0, 0, 640, 480};
        AdjustWindowRectForStyle(&rect, 0x00CA0000, false, kWindowExStyleAppWindow);
        const int32_t x = (GetScreenMetric(kMetricScreenWidth) - rect.Width()) / 2;
        const int32_t y = (GetScreenMetric(kMetricScreenHeight) - rect.Height()) / 2;
        WindowHandle window = CreateAppWindow(kWindowExStyleAppWindow, "Window Class", "Quorvik", 0x00CA0000, x, y,
                                              rect.Width(), rect.Height(), nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        ShowAppWindow(window, kShowNormal);
        return window;
    }

    // Queues a key press and, if `text` is given, the text event that SDL sends after such a
    // press. No release is queued, so the expected lists have no key-up messages.
    static void PushKey(WindowHandle window, SDL_Keycode sym, Uint16 mod, const char* text) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        // The window id ties the event to this window; the text event below carries the same one.
        event.key.windowID = SDL_GetWindowID(SdlWindowOf(window));
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        // SDL copies the event into its queue, so a local variable is enough.
        SDL_PushEvent(&event);
        if (text) {
            SDL_Event typed{};
            typed.type = SDL_TEXTINPUT;
            typed.text.windowID = event.key.windowID;
            SDL_strlcpy(typed.text.text, text, sizeof typed.text.text);
            SDL_PushEvent(&typed);
        }
    }

    // Static because the suite's static set-up fills them once for all its tests; inline lets them
    // be defined inside the class.
    static inline XvfbServer server_;
    static inline std::string display_;
};
}  // namespace

TEST_F(SdlWindowTest, WindowHasTheRequestedClientArea) {
    WindowHandle window = OpenCentred();
    ASSERT_NE(SdlWindowOf(window), nullptr);
    EXPECT_EQ(GetScreenMetric(kMetricScreenWidth), 1280);
    WindowRect client;
    ASSERT_TRUE(GetWindowClientRect(window, &client));
    EXPECT_EQ(client.Width(), 640);
    EXPECT_EQ(client.Height(), 480);
    EXPECT_EQ(GetActiveAppWindow(), window);
}

// SDL gives letters in lower case, while the messages carry the upper-case key: SDLK_s arrives as
// 'S' (83). With Control it types 83 - 64 = 19, and Escape types 27, both without a text event.
// The two bytes C3 A9 decode to (3 << 6) | 0x29 = 0xE9. All presses are queued before the drain,
// so the list also proves that a character stays right behind its key.
TEST_F(SdlWindowTest, KeysAndTextBecomeKeyAndCharacterMessages) {
    WindowHandle window = OpenCentred();
    Drain();
    gSeen.clear();
    PushKey(window, SDLK_ESCAPE, KMOD_NONE, nullptr);
    PushKey(window, SDLK_s, KMOD_LCTRL, nullptr);
    PushKey(window, SDLK_a, KMOD_NONE, "a");
    PushKey(window, SDLK_e, KMOD_NONE, "\xC3\xA9");  // é, one byte in the game's characters
    PushKey(window, SDLK_PAUSE, KMOD_NONE, nullptr);
    Drain();
    std::vector<std::pair<uint32_t, MessageWord>> seen;
    for (const WindowMessage& m : gSeen) seen.emplace_back(m.message, m.wParam);
    const std::vector<std::pair<uint32_t, MessageWord>> expected = {
        {kMsgKeyDown, 27}, {kMsgChar, 27}, {kMsgKeyDown, 'S'}, {kMsgChar, 19}, {kMsgKeyDown, 'A'},
        {kMsgChar, 'a'},   {kMsgKeyDown, 'E'}, {kMsgChar, 0xE9}, {kMsgKeyDown, kKeyPause}};
    EXPECT_EQ(seen, expected);
}

TEST_F(SdlWindowTest, CloseBoxAndSignalEachCloseOnce) {
    WindowHandle window = OpenCentred();
    Drain();
    gSeen.clear();
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(SdlWindowOf(window));
    SDL_PushEvent(&close);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);  // a close is waiting already: no second one
    Drain();
    std::vector<uint32_t> messages;
    for (const WindowMessage& m : gSeen) messages.push_back(m.message);
    // Two SDL events give one close; the default procedure answers it by destroying the window, so
    // the handle is dead afterwards.
    EXPECT_EQ(messages, (std::vector<uint32_t>{kMsgClose, kMsgDestroy}));
    EXPECT_FALSE(IsAppWindow(window));
}

TEST_F(SdlWindowTest, FocusAndMovesBecomeActivationAndMoveMessages) {
    WindowHandle window = OpenCentred();
    Drain();
    gSeen.clear();
    const Uint32 id = SDL_GetWindowID(SdlWindowOf(window));
    // For a move, x and y travel in data1 and data2; the focus events leave them at 0.
    const struct { Uint8 event; Sint32 x, y; } kEvents[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, 0, 0}, {SDL_WINDOWEVENT_FOCUS_LOST, 0, 0},  // the second changes nothing
        {SDL_WINDOWEVENT_MOVED, 300, 200},  {SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0}};
    for (const auto& e : kEvents) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = e.event;
        event.window.windowID = id;
        event.window.data1 = e.x;
        event.window.data2 = e.y;
        SDL_PushEvent(&event);
    }
    Drain();
    std::vector<std::pair<uint32_t, MessageWord>> seen;
    for (const WindowMessage& m : gSeen) seen.emplace_back(m.message, m.wParam);
    const std::vector<std::pair<uint32_t, MessageWord>> expected = {
        {kMsgActivate, kActivateInactive}, {kMsgMove, 0}, {kMsgActivate, kActivateActive}};
    EXPECT_EQ(seen, expected);
    // Stops here on a wrong count, since the next line reads gSeen[1].
    ASSERT_EQ(gSeen.size(), 3u);
    // x sits in the low word and y in the high one: 300 + 200 * 65536 = 13107500.
    EXPECT_EQ(gSeen[1].lParam, PackWords(300, 200));
    EXPECT_EQ(GetActiveAppWindow(), window);
}

namespace {
// The size and corner the X server really gives the window (not what SDL believes).
WindowRect RealGeometry(WindowHandle window) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the structure, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(SdlWindowOf(window), &info)) return {};
    XWindowAttributes attributes{};
    XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes);
    // X gives the position relative to the parent window. With no window manager to add a frame,
    // the parent is the root, so this is a position on the screen.
    return WindowRect{attributes.x, attributes.y, attributes.x + attributes.width, attributes.y + attributes.height};
}

// Pumps messages until the window's client area and its real geometry are both `wanted`, for at
// most two seconds; returns the client area then.
WindowRect SettleAt(WindowHandle window, const WindowRect& wanted) {
    WindowRect client;
    // 200 rounds with a 10 ms pause make up the two seconds. Running out of rounds is no failure
    // here: the caller's own checks then report the sizes.
    for (int i = 0; i < 200; ++i) {
        Drain();
        GetWindowClientRect(window, &client);
        const WindowRect real = RealGeometry(window);
        // The client size and the server's geometry can change at different moments, so both must
        // match in the same round.
        if (client.Width() == wanted.Width() && client.Height() == wanted.Height() && real.Width() == wanted.Width() &&
            real.Height() == wanted.Height() && real.left == wanted.left && real.top == wanted.top) {
            break;
        }
        SDL_Delay(10);
    }
    return client;
}
}  // namespace

// No window manager runs on the test's server: the window must be placed by the back end itself,
// or it keeps its size while SDL (and the picture) take the display's.
TEST_F(SdlWindowTest, FullScreenReallyCoversTheDisplayAndGivesTheWindowBack) {
    WindowHandle window = OpenCentred();
    Drain();
    // Taken from the server before the switch; the way back is measured against this size and
    // corner.
    const WindowRect windowed = RealGeometry(window);
    ASSERT_EQ(windowed.Width(), 640);

    ASSERT_TRUE(SetAppWindowFullScreen(window, true));
    WindowRect client = SettleAt(window, WindowRect{0, 0, 1280, 1024});
    EXPECT_EQ(client.Width(), 1280);
    EXPECT_EQ(client.Height(), 1024);
    WindowRect real = RealGeometry(window);
    EXPECT_EQ(real.Width(), 1280);
    EXPECT_EQ(real.Height(), 1024);
    int width = 0, height = 0;
    SDL_GetWindowSize(SdlWindowOf(window), &width, &height);
    EXPECT_EQ(width, 1280) << "SDL and the server agree";

    ASSERT_TRUE(SetAppWindowFullScreen(window, false));
    client = SettleAt(window, windowed);
    EXPECT_EQ(client.Width(), 640);
    EXPECT_EQ(client.Height(), 480);
    real = RealGeometry(window);
    EXPECT_EQ(real.left, windowed.left);
    EXPECT_EQ(real.top, windowed.top);
    EXPECT_EQ(real.Width(), 640);
    EXPECT_EQ(GetActiveAppWindow(), window) << "the switch keeps the window active";
    // gSeen is not cleared in this test, so the check covers the opening as well as both switches.
    // The low word of wParam holds the activation state.
    for (const WindowMessage& m : gSeen) {
        EXPECT_FALSE(m.message == kMsgActivate && LowWord(m.wParam) == kActivateInactive);
    }
}
