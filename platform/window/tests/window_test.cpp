// The window system's contract, on the headless twin: message order and translation, the close
// path, activation, moves, window geometry, and what bad calls get.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/headless/headless_events.h"
#include "platform/window/virtual_key.h"
#include "platform/window/window.h"

namespace {
// Feeds made-up input to the headless window system and checks the messages and the state that
// come out. HeadlessEvents puts input in, the fixture's Drain takes, translates and dispatches it
// as a program's loop would, and RecordingProcedure stores what arrives in gSeen for the test to
// compare. The fixture releases and resets the system around a test, so no window, class or
// pending quit carries over. Tests that compare whole lists drain and clear gSeen after opening a
// window, because showing it queues messages too.
struct Seen {
    uint32_t message;
    MessageWord wParam;
    // The default lets the tables of expected messages leave lParam out.
    MessageLong lParam = 0;
};
std::vector<Seen> gSeen;
// While this is true, a destroyed window posts quit code 7, which makes Drain return 0.
bool gQuitOnDestroy = true;

// Records every message; the close path is the default one, as the game's procedure leaves it.
MessageResult RecordingProcedure(WindowHandle window, uint32_t message, MessageWord wParam, MessageLong lParam) {
    if (message != kMsgCreate) gSeen.push_back({message, wParam, lParam});
    // 7 differs from the codes the tests post themselves (3 and 1), so a test can tell which quit
    // it received.
    if (message == kMsgDestroy && gQuitOnDestroy) PostQuit(7);
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The release must come before the registration below: a class name that is still
        // registered is refused.
        ReleaseWindowSystem();
        // Tests count message boxes and read the cursor's state from a fresh start, so the twin's
        // own record is reset too.
        HeadlessEvents::Reset();
        gSeen.clear();
        gQuitOnDestroy = true;
        WindowClass windowClass;
        windowClass.procedure = RecordingProcedure;
        windowClass.className = "Window Class";
        ASSERT_NE(RegisterWindowClass(windowClass), 0);
    }
    void TearDown() override { ReleaseWindowSystem(); }

    // Creates and shows a framed window whose outer size is 646x505. The messages this causes wait
    // in the queue until the test drains it; the procedure has recorded nothing when this returns.
    static WindowHandle OpenShown() {
        WindowHandle window = CreateAppWindow(kWindowExStyleAppWindow, "Window Class", "Quorvik", kCaptionStyle,
                                              0, 0, 646, 505, nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        ShowAppWindow(window, kShowNormal);
        return window;
    }

    // The game's loop: take, translate, dispatch, until nothing waits. Returns the last result
    // of the take (0 after the quit message).
    static int Drain(WindowHandle filter = nullptr) {
        WindowMessage message;
        // Looking first keeps GetWindowMessage from being called on an empty queue, where it
        // returns -1 on the headless twin.
        while (PeekWindowMessage(&message, filter, 0, 0, kPeekNoRemove)) {
            const int result = GetWindowMessage(&message, filter, 0, 0);
            // 0 is the quit message and -1 a wait that cannot end; neither may be dispatched.
            if (result <= 0) return result;
            TranslateWindowMessage(&message);
            DispatchWindowMessage(&message);
        }
        // The queue ran dry without a quit, also when there was nothing to take at all.
        return 1;
    }

    static constexpr uint32_t kCaptionStyle = 0x00CA0000;
};
}  // namespace

// The characters follow from key and modifiers: 'Q' (81) types 'q' (113) without Shift, Control+S
// types 83 - 64 = 19, and Control turns Return's 13 into 10. With Alt the press arrives as
// kMsgSysKeyDown but the release still as kMsgKeyUp. Control and Alt together give a plain
// kMsgKeyDown and no character.
TEST_F(WindowTest, KeyPressesArriveWithTheCharactersTheyType) {
    struct Case { const char* name; uint32_t key, modifiers; std::vector<Seen> expected; };
    const Case kCases[] = {
        {"Escape types 27", kKeyEscape, 0, {{kMsgKeyDown, 27}, {kMsgChar, 27}, {kMsgKeyUp, 27}}},
        {"Pause types nothing", kKeyPause, 0, {{kMsgKeyDown, 19}, {kMsgKeyUp, 19}}},
        {"Control+S types 19", 'S', kModControl, {{kMsgKeyDown, 'S'}, {kMsgChar, 19}, {kMsgKeyUp, 'S'}}},
        {"Return types 13", kKeyReturn, 0, {{kMsgKeyDown, 13}, {kMsgChar, 13}, {kMsgKeyUp, 13}}},
        {"Control+Return types 10", kKeyReturn, kModControl, {{kMsgKeyDown, 13}, {kMsgChar, 10}, {kMsgKeyUp, 13}}},
        {"Backspace types 8", kKeyBack, 0, {{kMsgKeyDown, 8}, {kMsgChar, 8}, {kMsgKeyUp, 8}}},
        {"Tab types 9", kKeyTab, 0, {{kMsgKeyDown, 9}, {kMsgChar, 9}, {kMsgKeyUp, 9}}},
        {"a letter types lower case", 'Q', 0, {{kMsgKeyDown, 'Q'}, {kMsgChar, 'q'}, {kMsgKeyUp, 'Q'}}},
        {"Shift types upper case", 'Q', kModShift, {{kMsgKeyDown, 'Q'}, {kMsgChar, 'Q'}, {kMsgKeyUp, 'Q'}}},
        {"Alt+letter is a command and types nothing", 'Q', kModAlt, {{kMsgSysKeyDown, 'Q'}, {kMsgKeyUp, 'Q'}}},
        {"Alt+Return is a command, not 13", kKeyReturn, kModAlt, {{kMsgSysKeyDown, 13}, {kMsgKeyUp, 13}}},
        {"Control+Alt+letter is a plain press", 'Q', kModControl | kModAlt, {{kMsgKeyDown, 'Q'}, {kMsgKeyUp, 'Q'}}},
        {"an arrow types nothing", kKeyLeft, 0, {{kMsgKeyDown, kKeyLeft}, {kMsgKeyUp, kKeyLeft}}},
    };
    OpenShown();
    for (const Case& c : kCases) {
        // The cases share one window, so what the opening or the case before left behind is
        // cleared first.
        Drain();
        gSeen.clear();
        ASSERT_TRUE(HeadlessEvents::PushKey(c.key, c.modifiers));
        Drain();
        // The counts must agree before the loop reads both lists by the same index; `c.name` tells
        // which row failed.
        ASSERT_EQ(gSeen.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < gSeen.size(); ++i) {
            EXPECT_EQ(gSeen[i].message, c.expected[i].message) << c.name << " #" << i;
            EXPECT_EQ(gSeen[i].wParam, c.expected[i].wParam) << c.name << " #" << i;
        }
    }
}

TEST_F(WindowTest, EachCharacterFollowsItsOwnKeyPressAndTextKeepsItsOrder) {
    OpenShown();
    Drain();
    gSeen.clear();
    // Everything arrives before the loop looks: the characters still sit right behind their keys.
    ASSERT_TRUE(HeadlessEvents::PushText("Ab!\r"));
    ASSERT_TRUE(HeadlessEvents::PushChar(0xE9));  // from an input method, with no key
    Drain();
    std::string typed;
    std::vector<uint32_t> order;
    for (const Seen& seen : gSeen) {
        order.push_back(seen.message);
        // The cast keeps the low byte, so 0xE9 compares equal to the "\xE9" in the expected
        // string.
        if (seen.message == kMsgChar) typed.push_back(static_cast<char>(seen.wParam));
    }
    EXPECT_EQ(typed, std::string("Ab!\r\xE9"));
    // i + 1 < size keeps order[i + 1] in range and also copes with an empty list. A key press at
    // the very end is not looked at here; its missing character would show in `typed`.
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        if (order[i] == kMsgKeyDown) {
            EXPECT_EQ(order[i + 1], kMsgChar) << "after key press #" << i;
        }
    }
}

TEST_F(WindowTest, PeekLooksWithoutTakingAndFiltersByWindowAndRange) {
    WindowHandle window = OpenShown();
    Drain();
    ASSERT_TRUE(PostWindowMessage(nullptr, 0x400, 1, 0));  // a program message
    ASSERT_TRUE(PostWindowMessage(window, kMsgClose, 0, 0));
    WindowMessage message;
    // The program message is older, but it has no window, so the window filter passes over it. The
    // two zeros mean no limit on the message number.
    ASSERT_TRUE(PeekWindowMessage(&message, window, 0, 0, kPeekNoRemove));
    EXPECT_EQ(message.message, kMsgClose);  // the program message is not the window's
    ASSERT_TRUE(PeekWindowMessage(&message, window, 0, 0, kPeekNoRemove));
    EXPECT_EQ(message.message, kMsgClose);  // still there
    // Both messages are still waiting, but neither number lies between kMsgKeyDown and kMsgChar.
    EXPECT_FALSE(PeekWindowMessage(&message, nullptr, kMsgKeyDown, kMsgChar, kPeekNoRemove));
    // Without a filter the oldest message comes first, which shows that the peeks above did not
    // change the order.
    ASSERT_EQ(GetWindowMessage(&message, nullptr, 0, 0), 1);
    EXPECT_EQ(message.message, 0x400u);
    EXPECT_EQ(message.window, nullptr);
    EXPECT_EQ(DispatchWindowMessage(&message), 0);  // a program message has no procedure
}

TEST_F(WindowTest, CloseBoxDestroysTheWindowAndEndsTheLoop) {
    WindowHandle window = OpenShown();
    Drain();
    gSeen.clear();
    ASSERT_TRUE(HeadlessEvents::PushKey('X'));
    ASSERT_TRUE(HeadlessEvents::PushClose());
    ASSERT_TRUE(HeadlessEvents::PushKey('Y'));  // after the close: never reaches the window
    // The close leads to the destroy message, whose handler posts quit 7; the loop then gets 0.
    EXPECT_EQ(Drain(), 0);
    // The messages of 'X' come before these two, so just the end of the list is checked.
    ASSERT_GE(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[gSeen.size() - 2].message, kMsgClose);
    EXPECT_EQ(gSeen.back().message, kMsgDestroy);
    EXPECT_FALSE(IsAppWindow(window));
    EXPECT_EQ(GetActiveAppWindow(), nullptr);
    WindowMessage message;
    // What was still queued for the window went with it, and the dead handle is refused by the
    // calls below.
    EXPECT_FALSE(PeekWindowMessage(&message, window, 0, 0, kPeekNoRemove));
    EXPECT_FALSE(PostWindowMessage(window, kMsgClose, 0, 0));
    EXPECT_FALSE(DestroyAppWindow(window));
}

TEST_F(WindowTest, QuitMessageCarriesTheExitCodeAndComesLast) {
    WindowHandle window = OpenShown();
    Drain();
    ASSERT_TRUE(PostWindowMessage(window, kMsgClose, 0, 0));  // as the menu's Quit does
    // Posted before the close is taken, yet the close is delivered first: a quit waits until no
    // other message is left.
    PostQuit(3);
    WindowMessage message;
    ASSERT_EQ(GetWindowMessage(&message, nullptr, 0, 0), 1);
    EXPECT_EQ(message.message, kMsgClose);
    DispatchWindowMessage(&message);  // destroys, and posts quit 7 over the earlier 3
    // The quit is reported by the result 0, with its code in wParam. There is one pending quit,
    // not a list, so the later 7 has replaced the 3.
    ASSERT_EQ(GetWindowMessage(&message, nullptr, 0, 0), 0);
    EXPECT_EQ(message.message, kMsgQuit);
    EXPECT_EQ(message.wParam, 7u);
    // Nothing more can come: a headless wait gives up instead of hanging.
    EXPECT_EQ(GetWindowMessage(&message, nullptr, 0, 0), -1);
}

TEST_F(WindowTest, ActivationChangesArriveOnceEach) {
    // The window is not shown, since showing it would activate it and spoil the sequence below.
    WindowHandle window = CreateAppWindow(0, "Window Class", "Quorvik", kWindowStylePopup, 0, 0, 640, 480,
                                          nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetActiveAppWindow(), nullptr);  // created hidden, as the full-screen window is
    ASSERT_TRUE(HeadlessEvents::PushFocus(kActivateActive));
    ASSERT_TRUE(HeadlessEvents::PushFocus(kActivateActive));  // no change: no message
    ASSERT_TRUE(HeadlessEvents::PushFocus(kActivateInactive));
    ASSERT_TRUE(HeadlessEvents::PushFocus(kActivateClick));
    Drain();
    std::vector<MessageWord> states;
    for (const Seen& seen : gSeen) {
        // Other messages are passed over, so the list need not be cleared first. The state is in
        // the low word of wParam.
        if (seen.message == kMsgActivate) states.push_back(LowWord(seen.wParam));
    }
    // Four focus events give three messages. Activation by a click is a state of its own, and the
    // window counts as active after it.
    EXPECT_EQ(states, (std::vector<MessageWord>{kActivateActive, kActivateInactive, kActivateClick}));
    EXPECT_EQ(GetActiveAppWindow(), window);
}

TEST_F(WindowTest, WindowModeClientAreaIsExactAndCentred) {
    struct Case { uint32_t style; int32_t width, height; };
    const Case kCases[] = {{kCaptionStyle, 640, 480}, {kCaptionStyle, 1024, 768}, {kWindowStylePopup, 800, 600}};
    HeadlessEvents::SetDesktopSize(1920, 1080);
    for (const Case& c : kCases) {
        // The shell's own steps: wanted client area, outer size, centred on the desktop.
        WindowRect rect{0, 0, c.width, c.height};
        // Takes the client area in and gives the outer rectangle back. A frame makes left and top
        // negative, so -rect.left and -rect.top are its thickness on those sides.
        ASSERT_TRUE(AdjustWindowRectForStyle(&rect, c.style, false, kWindowExStyleAppWindow));
        // A popup has no frame, so its outer width equals the client width.
        if (c.style == kWindowStylePopup) {
            EXPECT_EQ(rect.Width(), c.width);
        }
        const int32_t outerWidth = rect.Width(), outerHeight = rect.Height();
        const int32_t x = (GetScreenMetric(kMetricScreenWidth) - outerWidth) / 2;
        const int32_t y = (GetScreenMetric(kMetricScreenHeight) - outerHeight) / 2;
        WindowHandle window = CreateAppWindow(kWindowExStyleAppWindow, "Window Class", "Quorvik", c.style, x, y,
                                              outerWidth, outerHeight, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        WindowRect client;
        ASSERT_TRUE(GetWindowClientRect(window, &client));
        EXPECT_EQ(client.left, 0);
        EXPECT_EQ(client.Width(), c.width);
        EXPECT_EQ(client.Height(), c.height);
        WindowPoint corner;
        ASSERT_TRUE(ClientPointToScreen(window, &corner));
        // Taking the frame off the client corner gives x again, and half the outer width leads to
        // the middle. With an outer width of 646 and a left edge of -3, x is 637 and the corner
        // 640, so 640 - 3 + 323 = 960. Both divisions round down, so the sum is exact for even
        // outer sizes; an odd one would come out 1 short.
        EXPECT_EQ(corner.x - (-rect.left) + outerWidth / 2, 1920 / 2);  // the outer window is centred
        EXPECT_EQ(corner.y - (-rect.top) + outerHeight / 2, 1080 / 2);
        // This also posts a quit, which does no harm here because the test does not take messages.
        DestroyAppWindow(window);
    }
}

TEST_F(WindowTest, MovesReportTheClientCorner) {
    WindowHandle window = OpenShown();
    Drain();
    gSeen.clear();
    // The pushed position is that of the client area, not of the outer frame, so
    // ClientPointToScreen gives the same numbers back.
    ASSERT_TRUE(HeadlessEvents::PushMove(120, 45));
    Drain();
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].message, kMsgMove);
    WindowPoint corner;
    ASSERT_TRUE(ClientPointToScreen(window, &corner));
    EXPECT_EQ(corner.x, 120);
    EXPECT_EQ(corner.y, 45);
    // x is the low word and y the high one: 120 + 45 * 65536 = 2949240. A negative x keeps its low
    // 16 bits, so -2 reads back as 0xFFFE.
    EXPECT_EQ(PackWords(120, 45), static_cast<MessageLong>(120 | (45 << 16)));
    EXPECT_EQ(LowWord(static_cast<uintptr_t>(PackWords(-2, 7))), 0xFFFE);  // negative corners wrap
}

TEST_F(WindowTest, FullScreenCoversTheDesktopAndGivesTheWindowBack) {
    HeadlessEvents::SetDesktopSize(1920, 1080);
    WindowHandle window = OpenShown();
    Drain();
    WindowRect before;
    // Size and corner are noted before the switch, to be compared after the way back.
    ASSERT_TRUE(GetWindowClientRect(window, &before));
    WindowPoint corner;
    ASSERT_TRUE(ClientPointToScreen(window, &corner));
    gSeen.clear();

    ASSERT_TRUE(SetAppWindowFullScreen(window, true));
    EXPECT_TRUE(AppWindowFullScreen(window));
    // This second call succeeds but must queue nothing, or the count of one message below would
    // fail.
    EXPECT_TRUE(SetAppWindowFullScreen(window, true)) << "asking twice changes nothing";
    WindowRect client;
    // The new size can be read at once, before the queue is drained; the procedure hears of the
    // move later.
    ASSERT_TRUE(GetWindowClientRect(window, &client));
    EXPECT_EQ(client.Width(), 1920);
    EXPECT_EQ(client.Height(), 1080);
    Drain();
    ASSERT_EQ(gSeen.size(), 1u) << "a move to the desktop's corner, and no activation change";
    EXPECT_EQ(gSeen[0].message, kMsgMove);
    EXPECT_EQ(gSeen[0].lParam, PackWords(0, 0));

    gSeen.clear();
    ASSERT_TRUE(SetAppWindowFullScreen(window, false));
    EXPECT_FALSE(AppWindowFullScreen(window));
    ASSERT_TRUE(GetWindowClientRect(window, &client));
    EXPECT_EQ(client.Width(), before.Width());
    EXPECT_EQ(client.Height(), before.Height());
    Drain();
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].lParam, PackWords(corner.x, corner.y)) << "back where it was";
    EXPECT_EQ(GetActiveAppWindow(), window);

    // After this the handle is dead: switching fails, and the window no longer counts as full
    // screen.
    DestroyAppWindow(window);
    EXPECT_FALSE(SetAppWindowFullScreen(window, true));
    EXPECT_FALSE(AppWindowFullScreen(window));
}

// The calls return the counter after the change. It starts at 0, hiding takes it to -1 and showing
// brings it back to 0; the cursor is visible at 0 and hidden at -1.
TEST_F(WindowTest, CursorCounterHidesOnceAndStaysHidden) {
    EXPECT_TRUE(HeadlessEvents::CursorVisible());
    EXPECT_EQ(ShowMouseCursor(false), -1);
    EXPECT_FALSE(HeadlessEvents::CursorVisible());
    EXPECT_EQ(ShowMouseCursor(true), 0);
    EXPECT_TRUE(HeadlessEvents::CursorVisible());
}

TEST_F(WindowTest, MessageBoxAlwaysWritesCaptionAndText) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox(nullptr, "Please run Setup.exe before running the game.",
                             "Could Not Load Setup.vlf", kMessageBoxOk),
              kMessageBoxResultOk);
    // A null caption and a null text are written as empty strings, so the line is just ": ". The
    // box is still counted and answered with OK.
    EXPECT_EQ(ShowMessageBox(nullptr, nullptr, nullptr, kMessageBoxOk), kMessageBoxResultOk);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written, "Could Not Load Setup.vlf: Please run Setup.exe before running the game.\n: \n");
    EXPECT_EQ(HeadlessEvents::MessageBoxCount(), 2);
}

TEST_F(WindowTest, BadCallsFailCleanly) {
    // A class without a name is refused, and so is a second one under the name that SetUp has
    // registered; 0 means failure.
    WindowClass nameless;
    nameless.procedure = RecordingProcedure;
    EXPECT_EQ(RegisterWindowClass(nameless), 0);
    WindowClass twice;
    twice.procedure = RecordingProcedure;
    twice.className = "Window Class";
    EXPECT_EQ(RegisterWindowClass(twice), 0);
    // The capture keeps the error text of the two failing creations out of the test's output; its
    // content is not checked.
    testing::internal::CaptureStderr();
    EXPECT_EQ(CreateAppWindow(0, "No Such Class", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr), nullptr);
    // The class exists here, so it is the width of 100000 that is refused.
    EXPECT_EQ(CreateAppWindow(0, "Window Class", "", 0, 0, 0, 100000, 10, nullptr, nullptr, nullptr), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(AdjustWindowRectForStyle(nullptr, 0, false, 0));
    EXPECT_FALSE(GetWindowClientRect(nullptr, nullptr));
    // A pointer that is not null but belongs to no window must be turned down as well.
    EXPECT_FALSE(ClientPointToScreen(reinterpret_cast<WindowHandle>(&gSeen), nullptr));
    EXPECT_FALSE(ShowAppWindow(nullptr, kShowNormal));
    EXPECT_EQ(GetScreenMetric(99), 0);
    EXPECT_EQ(DispatchWindowMessage(nullptr), 0);
    EXPECT_FALSE(TranslateWindowMessage(nullptr));

    // A full queue refuses posts and drops input; nothing is overwritten.
    WindowHandle window = OpenShown();
    Drain();
    // Counts the accepted posts and also numbers them through wParam. The loop ends at the first
    // refusal, so the count equals the queue's capacity.
    int posted = 0;
    while (PostWindowMessage(window, 0x400, posted, 0)) ++posted;
    EXPECT_EQ(posted, kMessageQueueCapacity);
    // The push itself reports success although the full queue has no room for the key.
    ASSERT_TRUE(HeadlessEvents::PushKey(kKeyEscape));
    WindowMessage message;
    ASSERT_EQ(GetWindowMessage(&message, window, 0, 0), 1);
    // The oldest post, number 0, is still at the front.
    EXPECT_EQ(message.wParam, 0u);
    gSeen.clear();
    Drain();
    // One message was taken above without being dispatched, which leaves the capacity minus one.
    // Had the Escape key been queued, there would be more.
    EXPECT_EQ(gSeen.size(), static_cast<size_t>(kMessageQueueCapacity - 1));

    // A class with a live window stays; without one it goes.
    EXPECT_FALSE(UnregisterWindowClass("Window Class", nullptr));
    DestroyAppWindow(window);
    EXPECT_TRUE(UnregisterWindowClass("Window Class", nullptr));
}

TEST_F(WindowTest, ReleaseIsHarmlessTwiceAndLeavesNothing) {
    WindowHandle window = OpenShown();
    // The hidden cursor and the waiting quit are left on purpose, so that the release has
    // something to undo.
    ShowMouseCursor(false);
    PostQuit(1);
    ReleaseWindowSystem();
    ReleaseWindowSystem();
    EXPECT_FALSE(IsAppWindow(window));
    EXPECT_TRUE(HeadlessEvents::CursorVisible());
    WindowMessage message;
    // This peek has no filter, so it would find a leftover quit as well as a window's messages.
    EXPECT_FALSE(PeekWindowMessage(&message, nullptr, 0, 0, kPeekRemove));
    EXPECT_TRUE(gSeen.empty());  // released without messages
}
