// The game's mouse and keyboard on the headless devices: the typed-character slot, reads that
// fail, devices that could not be created, and the mouse taking itself back when its window is
// active again.
#include <gtest/gtest.h>

#include "input/input_globals.h"
#include "platform/window/headless/headless_events.h"
#include "platform/window/window.h"

namespace {
// Hands each message to the default procedure, so the game's own window procedure takes no part:
// it neither acquires the mouse nor fills the character slot behind a test's back.
MessageResult PlainProcedure(WindowHandle window, uint32_t message, MessageWord wParam, MessageLong lParam) {
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

// Gives each test a fresh window that is not yet shown. The input objects are global, so each test
// creates what it needs and TearDown returns them to their released state.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears window and event state that an earlier test may have left behind.
        ReleaseWindowSystem();
        HeadlessEvents::Reset();
        WindowClass windowClass;
        windowClass.procedure = PlainProcedure;
        windowClass.className = "Input Test";
        ASSERT_NE(RegisterWindowClass(windowClass), 0);
        window = CreateAppWindow(0, "Input Test", "Quorvik", kWindowStylePopup, 0, 0, 640, 480, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // The devices go before the system that made them. Releasing is harmless for objects a
        // test never created, so the same sequence serves every test.
        GlobalKeyboard.Release();
        GlobalMouse.Release();
        GlobalInputSystem.Release();
        ReleaseWindowSystem();
    }
    // Tests that skip this call work with a window that has not come to the front.
    void Activate() {
        ShowAppWindow(window, kShowNormal);
        Pump();
    }
    // Empties the message queue; tests call it between pushing events and reading a device.
    static void Pump() {
        WindowMessage message;
        while (PeekWindowMessage(&message, nullptr, 0, 0, kPeekRemove)) DispatchWindowMessage(&message);
    }

    WindowHandle window = nullptr;
};

// 'b' replaces 'a' before anything is taken, so the first take returns 'b' and zeroes the slot,
// and the second returns 0.
TEST_F(InputTest, TheSlotKeepsOnlyTheLastCharacterAndEmptiesOnTake) {
    Keyboard& keyboard = GlobalKeyboard;   // never created: the slot works all the same
    keyboard.PutTypedChar('a');
    keyboard.PutTypedChar('b');
    EXPECT_EQ(keyboard.TakeTypedChar(), 'b');
    EXPECT_EQ(keyboard.TakeTypedChar(), 0);
    // The state read is not asked for, so Read gets as far as applying the flag before it reports
    // the absent device.
    EXPECT_EQ(keyboard.Read(kKeyboardCharEntry), kInputErrNotCreated);
    EXPECT_EQ(keyboard.charEntryEnabled, 1);   // typed characters come from the window
}

// Create fails here in two ways: MakeDevice finds no context, or a step in it fails for a null
// window. Both have to leave the device null and give the same result from each later call.
TEST_F(InputTest, DevicesThatCouldNotBeCreatedReadAsNothing) {
    Activate();
    struct Case {
        const char* name;
        bool system;
        bool withWindow;
    };
    const Case kCases[] = {{"no input system", false, true}, {"no window", true, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.system) {
            ASSERT_EQ(GlobalInputSystem.Create(nullptr), kInputOk);
        }
        // Local objects make each case start from default members, with nothing carried over from
        // the case before.
        Mouse mouse;
        Keyboard keyboard;
        EXPECT_TRUE(InputFailed(mouse.Create(c.withWindow ? window : nullptr)));
        EXPECT_TRUE(InputFailed(keyboard.Create(c.withWindow ? window : nullptr)));
        EXPECT_EQ(mouse.device, nullptr);
        EXPECT_EQ(keyboard.device, nullptr);

        // Real input is pending, so the zeroes below come from the absent device and not from a
        // mouse at rest.
        HeadlessEvents::PushMouseMove(9, 9);
        HeadlessEvents::PushMouseButton(0, true);
        Pump();
        // Old values are planted because fresh objects already hold zero; the checks pass only if
        // Read overwrites them.
        mouse.dx = mouse.dy = 5;
        mouse.leftButton = 0x80;
        keyboard.keyState[1] = 0x80;
        EXPECT_EQ(mouse.Read(), kInputErrNotCreated);
        EXPECT_EQ(mouse.dx, 0);
        EXPECT_EQ(mouse.dy, 0);
        EXPECT_EQ(mouse.leftButton, 0u);
        EXPECT_EQ(mouse.Acquire(), kInputErrNotCreated);
        EXPECT_EQ(mouse.Unacquire(), kInputErrNotCreated);
        EXPECT_EQ(keyboard.Read(kKeyboardReadState | kKeyboardCharEntry), kInputErrNotCreated);
        EXPECT_EQ(keyboard.keyState[1], 0);
        mouse.Release();
        // The repeated releases check that a second call does no harm.
        mouse.Release();
        keyboard.Release();
        keyboard.Release();
        GlobalInputSystem.Release();
        GlobalInputSystem.Release();
        // Lets the button go again so that the next case does not begin with it held.
        HeadlessEvents::PushMouseButton(0, false);
    }
}

// A good read comes first, so the zeroes after the failed one show that its 4, -7 and 0x80 are not
// reported again.
TEST_F(InputTest, AFailedReadReportsNoMovementAndNoButton) {
    Activate();
    ASSERT_EQ(GlobalInputSystem.Create(nullptr), kInputOk);
    ASSERT_EQ(GlobalMouse.Create(window), kInputOk);
    HeadlessEvents::PushMouseMove(4, -7);   // upward movement is negative
    HeadlessEvents::PushMouseButton(0, true);
    Pump();
    ASSERT_EQ(GlobalMouse.Read(), kInputOk);
    // GlobalKeyboard has no device in this test, so no key adds to the movement.
    EXPECT_EQ(GlobalMouse.dx, 4);
    EXPECT_EQ(GlobalMouse.dy, -7);
    EXPECT_EQ(GlobalMouse.leftButton, 0x80u);

    HeadlessEvents::PushFocus(kActivateInactive);   // another program has the mouse
    HeadlessEvents::PushMouseMove(30, 30);
    Pump();
    // An inactive window and a refused acquisition both end the retry in ReadInputDevice, and the
    // first read's result is returned as it was.
    EXPECT_EQ(GlobalMouse.Read(), kInputErrInputLost);
    EXPECT_EQ(GlobalMouse.dx, 0);
    EXPECT_EQ(GlobalMouse.dy, 0);
    EXPECT_EQ(GlobalMouse.leftButton, 0u);
    EXPECT_EQ(GlobalMouse.Acquire(), kInputErrOtherHasPriority);   // the real result, for the window's flag
}

// After Create the test never calls Mouse::Acquire, so each recovery has to come from the retry
// inside a read.
TEST_F(InputTest, ANotAcquiredMouseIsTakenBackWhenItsWindowIsActive) {
    ASSERT_EQ(GlobalInputSystem.Create(nullptr), kInputOk);
    // Created before the window came to the front: the acquisition fails, the device stays.
    EXPECT_EQ(GlobalMouse.Create(window), kInputErrOtherHasPriority);
    // Create reported a failure but kept the device; without it the reads below would have nothing
    // to acquire.
    ASSERT_NE(GlobalMouse.device, nullptr);
    EXPECT_EQ(GlobalKeyboard.Create(window), kInputErrOtherHasPriority);
    EXPECT_EQ(GlobalMouse.Read(), kInputErrInputLost);

    Activate();   // nothing else acquires it: the window's flag still says acquired
    HeadlessEvents::PushMouseMove(3, 0);
    Pump();
    // Only the result is checked here, as this is the read that acquires the device; movement is
    // checked on the next one.
    EXPECT_EQ(GlobalMouse.Read(), kInputOk);
    EXPECT_TRUE(GlobalMouse.device->Acquired());
    HeadlessEvents::PushMouseMove(-6, 2);
    Pump();
    ASSERT_EQ(GlobalMouse.Read(), kInputOk);
    // The value is -6 and not -3: movement counts from the previous read, so the earlier 3 is not
    // carried over.
    EXPECT_EQ(GlobalMouse.dx, -6);
    EXPECT_EQ(GlobalMouse.dy, 2);

    EXPECT_EQ(GlobalKeyboard.Read(kKeyboardReadState), kInputOk);   // the keyboard too
    EXPECT_EQ(GlobalMouse.Unacquire(), kInputOk);
    EXPECT_EQ(GlobalMouse.Read(), kInputOk);   // still the active window: taken back at once
}
}  // namespace
