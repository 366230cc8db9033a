// The input devices on the headless twin: relative mouse movement since the last read, buttons,
// input lost while the window is inactive, acquisition following activation, the key state.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/input/gamepad_device_state.h"
#include "platform/input/input_context.h"
#include "platform/input/key_scan_code.h"
#include "platform/input/mouse_device_state.h"
#include "platform/window/headless/headless_events.h"
#include "platform/window/virtual_key.h"
#include "platform/window/window.h"

namespace {
// Global because the window procedure is a plain function and cannot see the fixture. Null means
// there is no mouse, and activation then goes to the default procedure.
InputDevice* gMouse = nullptr;
// This flag is separate from the device's own Acquired() and can disagree with it: it may be 1
// while the mouse is not acquired, which one of the tests below depends on.
int gMouseAcquired = 1;  // as the game's window procedure keeps it

// The game's activation handling: let the mouse go when deactivated, take it back when activated.
MessageResult GameLikeProcedure(WindowHandle window, uint32_t message, MessageWord wParam, MessageLong lParam) {
    if (message == kMsgActivate && gMouse) {
        const uint16_t state = LowWord(wParam);
        // The flag lets a repeated deactivation pass without a second Unacquire.
        if (state == kActivateInactive && gMouseAcquired == 1) {
            gMouse->Unacquire();
            gMouseAcquired = 0;
        }
        if ((state == kActivateActive || state == kActivateClick) && gMouseAcquired == 0) {
            // The result is not looked at, so the flag becomes 1 even if the acquisition fails.
            // Recovery is then up to whoever reads the mouse.
            gMouse->Acquire();
            gMouseAcquired = 1;
        }
        return 0;
    }
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

class InputDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears windows and scripted events left by an earlier test before anything new is set
        // up.
        ReleaseWindowSystem();
        HeadlessEvents::Reset();
        WindowClass windowClass;
        windowClass.procedure = GameLikeProcedure;
        windowClass.className = "Window Class";
        ASSERT_NE(RegisterWindowClass(windowClass), 0);
        window_ = CreateAppWindow(0, "Window Class", "Quorvik", kWindowStylePopup, 0, 0, 640, 480, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(window_, nullptr);
        ShowAppWindow(window_, kShowNormal);
        // Dispatches the messages from showing the window while gMouse is still null, so they
        // cannot touch a device.
        Pump();
        ASSERT_EQ(CreateInputContext(nullptr, kInputVersion, &context_, nullptr), kInputOk);
        gMouse = nullptr;
        gMouseAcquired = 1;
    }
    void TearDown() override {
        if (gMouse) gMouse->Release();
        // Release frees the device, so the global is cleared before the window system goes down
        // and the procedure can no longer reach it.
        gMouse = nullptr;
        if (context_) context_->Release();
        ReleaseWindowSystem();
    }

    // The game's mouse creation: device, format, exclusive foreground, acquire.
    InputResult CreateGameMouse() {
        InputResult result = context_->CreateDevice(kSystemMouseGuid, &gMouse);
        // On a failure after creation, gMouse stays set, so the test can go on using the device
        // and TearDown still releases it.
        if (InputFailed(result)) return result;
        result = gMouse->SetDataFormat(InputDataFormat::Mouse);
        if (InputFailed(result)) return result;
        result = gMouse->SetCooperativeLevel(window_, kInputCoopExclusive | kInputCoopForeground);
        if (InputFailed(result)) return result;
        // This is the step that depends on the window being active. If it fails, the format and
        // cooperative level are already in place, and a later Acquire alone is enough.
        return gMouse->Acquire();
    }

    // One pass of the message loop: everything waiting is dispatched.
    static void Pump() {
        WindowMessage message;
        while (PeekWindowMessage(&message, nullptr, 0, 0, kPeekRemove)) {
            TranslateWindowMessage(&message);
            DispatchWindowMessage(&message);
        }
    }

    // The state starts at zero and a failed read does not write to it, so a lost read returns
    // zeros. Callers must look at result to tell that from a mouse at rest.
    static MouseDeviceState Read(InputResult* result) {
        MouseDeviceState state;
        *result = gMouse->GetDeviceState(sizeof state, &state);
        return state;
    }

    WindowHandle window_ = nullptr;
    InputContext* context_ = nullptr;
};
}  // namespace

TEST_F(InputDeviceTest, MouseReportsMovementSinceTheLastReadAndItsButtons) {
    HeadlessEvents::PushMouseMove(40, 40);  // before the device exists: never reported
    Pump();
    ASSERT_EQ(CreateGameMouse(), kInputOk);
    // Two moves before one read add up: 5 + 2 gives x = 7 and -3 + 0 gives y = -3.
    HeadlessEvents::PushMouseMove(5, -3);
    HeadlessEvents::PushMouseMove(2, 0);
    HeadlessEvents::PushMouseButton(0, true);
    Pump();
    InputResult result;
    MouseDeviceState state = Read(&result);
    EXPECT_EQ(result, kInputOk);
    EXPECT_EQ(state.x, 7);
    EXPECT_EQ(state.y, -3);  // upward movement is negative
    EXPECT_EQ(state.buttons[0], 0x80);
    EXPECT_EQ(state.buttons[1], 0);

    state = Read(&result);  // nothing moved since: zero movement, the button still down
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.y, 0);
    EXPECT_EQ(state.buttons[0], 0x80);

    HeadlessEvents::PushMouseButton(0, false);
    // The wheel amount arrives unchanged in z. This holds for the headless back end; the SDL one
    // reports 0 for the wheel.
    HeadlessEvents::PushMouseWheel(120);
    Pump();
    state = Read(&result);
    EXPECT_EQ(state.buttons[0], 0);
    EXPECT_EQ(state.z, 120);
    // Reads do not end the acquisition, so asking again finds the device already acquired.
    EXPECT_EQ(gMouse->Acquire(), kInputNoEffect);
}

TEST_F(InputDeviceTest, ReadsWhileInactiveAreLostAndAcquisitionFollowsActivation) {
    ASSERT_EQ(CreateGameMouse(), kInputOk);
    HeadlessEvents::PushMouseMove(3, 4);
    HeadlessEvents::PushFocus(kActivateInactive);
    HeadlessEvents::PushMouseMove(100, 100);  // while another program has the mouse
    // Deliver changes the active window without running the window procedure, so gMouseAcquired is
    // still 1 during the checks that follow.
    HeadlessEvents::Deliver();                // arrived, not yet dispatched

    // The window is no longer active: the read fails before the game has seen the message, and
    // the buffer keeps what the last successful read left in it.
    MouseDeviceState state;
    // Recognisable values in the buffer show whether a failed read writes to it.
    state.x = 11;
    state.y = 22;
    // The failing read also ends the acquisition. That is why the Acquire below reports the
    // missing priority and not kInputNoEffect.
    EXPECT_EQ(gMouse->GetDeviceState(sizeof state, &state), kInputErrInputLost);
    EXPECT_EQ(state.x, 11);
    EXPECT_EQ(state.y, 22);
    EXPECT_EQ(gMouse->Acquire(), kInputErrOtherHasPriority);  // the read's own retry fails too

    // The procedure now calls Unacquire on a mouse that has already lost its acquisition, which
    // has no effect, and sets its flag to 0 so that the next activation acquires again.
    Pump();  // the procedure sees the deactivation
    EXPECT_EQ(gMouseAcquired, 0);
    EXPECT_EQ(gMouse->GetDeviceState(sizeof state, &state), kInputErrInputLost);

    // Coming back by a click is a different activation state from kActivateActive, and the
    // procedure has to accept both.
    HeadlessEvents::PushFocus(kActivateClick);  // clicked back into the window
    Pump();
    EXPECT_EQ(gMouseAcquired, 1);
    EXPECT_TRUE(gMouse->Acquired());
    // Pushed after the mouse was taken back. Neither the earlier (3, 4) nor the (100, 100) may be
    // added to it, so the read gives exactly (-6, 1).
    HeadlessEvents::PushMouseMove(-6, 1);
    Pump();
    InputResult result;
    state = Read(&result);
    EXPECT_EQ(result, kInputOk);
    EXPECT_EQ(state.x, -6);  // nothing from before the window came back
    EXPECT_EQ(state.y, 1);
}

TEST_F(InputDeviceTest, MouseCreatedBeforeTheWindowIsActiveRecoversOnItsNextReads) {
    // The window loses focus before any mouse exists, so the creation below runs all its steps but
    // fails at the last one.
    HeadlessEvents::PushFocus(kActivateInactive);
    Pump();
    gMouseAcquired = 1;  // the game starts with the flag set, whatever the creation gave
    EXPECT_EQ(CreateGameMouse(), kInputErrOtherHasPriority);
    InputResult result;
    // A device that was never acquired gives the same error as one that lost its acquisition, so
    // the reader needs one recovery path for both.
    Read(&result);
    EXPECT_EQ(result, kInputErrInputLost);
    HeadlessEvents::PushFocus(kActivateActive);  // the flag is 1: the procedure does not acquire
    Pump();
    // Activation alone does not acquire a device; somebody has to call Acquire.
    EXPECT_FALSE(gMouse->Acquired());
    Read(&result);
    EXPECT_EQ(result, kInputErrInputLost);
    EXPECT_EQ(gMouse->Acquire(), kInputOk);  // what the game's read does after a lost read
    // The move comes after the acquisition because movement from before it would be dropped.
    HeadlessEvents::PushMouseMove(8, 0);
    Pump();
    EXPECT_EQ(Read(&result).x, 8);
}

TEST_F(InputDeviceTest, KeyboardGivesTheKeyStateByScanCode) {
    InputDevice* keyboard = nullptr;
    ASSERT_EQ(context_->CreateDevice(kSystemKeyboardGuid, &keyboard), kInputOk);
    ASSERT_EQ(keyboard->SetDataFormat(InputDataFormat::Keyboard), kInputOk);
    // A non-exclusive foreground keyboard works here because SetUp left the window active.
    ASSERT_EQ(keyboard->SetCooperativeLevel(window_, kInputCoopNonExclusive | kInputCoopForeground), kInputOk);
    ASSERT_EQ(keyboard->Acquire(), kInputOk);
    // Escape and Pause stay held while Space is let go at once. Pause also covers a code with bit
    // 7 set, 0xC5, in the upper half of the array.
    HeadlessEvents::PushKeyDown(kKeyEscape);
    HeadlessEvents::PushKeyDown(kKeyPause);
    HeadlessEvents::PushKey(kKeySpace);  // pressed and released again
    Pump();
    uint8_t keys[kKeyboardStateSize];
    ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), kInputOk);
    EXPECT_EQ(keys[kScanEscape], 0x80);
    EXPECT_EQ(keys[kScanPause], 0x80);
    EXPECT_EQ(keys[kScanSpace], 0x80) << "a tap between two reads counts once";
    // Counting all 256 bytes catches a key reported under a wrong or second scan code, which the
    // three checks above would miss.
    int down = 0;
    for (uint8_t key : keys) down += key ? 1 : 0;
    EXPECT_EQ(down, 3);
    // Only Escape is let go. Space clears because the previous read took its tap, and Pause has to
    // stay down without a new event.
    HeadlessEvents::PushKeyUp(kKeyEscape);
    Pump();
    ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), kInputOk);
    EXPECT_EQ(keys[kScanEscape], 0);
    EXPECT_EQ(keys[kScanSpace], 0) << "and only once";
    EXPECT_EQ(keys[kScanPause], 0x80) << "a held key stays down";
    // The fixture knows only gMouse, so the test releases its own keyboard, and does so before
    // TearDown releases the context.
    keyboard->Release();
}

TEST_F(InputDeviceTest, GamepadGivesStickTriggerAndButtonsOfAPadPluggedInAtAnyTime) {
    InputDevice* pad = nullptr;
    ASSERT_EQ(context_->CreateDevice(kSystemGamepadGuid, &pad), kInputOk);
    ASSERT_EQ(pad->SetDataFormat(InputDataFormat::Gamepad), kInputOk);
    ASSERT_EQ(pad->SetCooperativeLevel(window_, kInputCoopNonExclusive | kInputCoopForeground), kInputOk);
    ASSERT_EQ(pad->Acquire(), kInputOk);
    GamepadDeviceState state;
    // Having no pad plugged in is not an error: the read succeeds and says so through connected.
    ASSERT_EQ(pad->GetDeviceState(sizeof state, &state), kInputOk);
    EXPECT_EQ(state.connected, 0);
    HeadlessEvents::PushPadButton(kPadButtonA, true);  // no pad yet: nothing
    Pump();
    ASSERT_EQ(pad->GetDeviceState(sizeof state, &state), kInputOk);
    EXPECT_EQ(state.buttons[kPadButtonA], 0);

    // Plugged in while the game runs; A tapped between two reads, the d-pad held.
    HeadlessEvents::PushPadPlugged(true);
    // The lowest 16-bit value must come through unscaled and without overflow.
    HeadlessEvents::PushPadAxis(kPadAxisLeftX, -32768);
    HeadlessEvents::PushPadAxis(kPadAxisRightTrigger, 20000);
    // Button A is already up again by the time of the read, so only a kept press can report it.
    // The left button has no release and must show in both reads.
    HeadlessEvents::PushPadButton(kPadButtonA, true);
    HeadlessEvents::PushPadButton(kPadButtonA, false);
    HeadlessEvents::PushPadButton(kPadButtonLeft, true);
    Pump();
    ASSERT_EQ(pad->GetDeviceState(sizeof state, &state), kInputOk);
    EXPECT_EQ(state.connected, 1);
    EXPECT_EQ(state.leftX, -32768);
    EXPECT_EQ(state.rightTrigger, 20000);
    EXPECT_EQ(state.buttons[kPadButtonA], 0x80);
    EXPECT_EQ(state.buttons[kPadButtonLeft], 0x80);
    ASSERT_EQ(pad->GetDeviceState(sizeof state, &state), kInputOk);
    EXPECT_EQ(state.buttons[kPadButtonA], 0) << "the tap counted once";
    EXPECT_EQ(state.buttons[kPadButtonLeft], 0x80);
    // A buffer one byte too small is refused even though the device is acquired and readable.
    EXPECT_EQ(pad->GetDeviceState(sizeof state - 1, &state), kInputErrInvalidParam);

    HeadlessEvents::PushFocus(kActivateInactive);  // a foreground device reads nothing in the background
    Pump();
    EXPECT_EQ(pad->GetDeviceState(sizeof state, &state), kInputErrInputLost);
    HeadlessEvents::PushFocus(kActivateActive);
    HeadlessEvents::PushPadPlugged(false);
    Pump();
    // The window procedure looks after gMouse alone, so the pad has to be acquired again by hand
    // once the window is active.
    ASSERT_EQ(pad->Acquire(), kInputOk);
    ASSERT_EQ(pad->GetDeviceState(sizeof state, &state), kInputOk);
    // The stick was at -32768 and the left button held when last read. Unplugging must clear both,
    // or a game would go on moving with no pad there.
    EXPECT_EQ(state.connected, 0);
    EXPECT_EQ(state.leftX, 0) << "a pad pulled out reads as let go";
    EXPECT_EQ(state.buttons[kPadButtonLeft], 0);
    pad->Release();
}

TEST_F(InputDeviceTest, BadCallsGetErrorsNotCrashes) {
    // A non-null junk pointer, never followed, proves that a failed CreateDevice sets the output
    // to null instead of leaving it alone.
    InputDevice* device = reinterpret_cast<InputDevice*>(1);
    const Guid unknown{1, 2, 3, {}};
    EXPECT_EQ(context_->CreateDevice(unknown, &device), kInputErrDeviceNotRegistered);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(context_->CreateDevice(kSystemMouseGuid, nullptr), kInputErrInvalidParam);
    EXPECT_EQ(CreateInputContext(nullptr, kInputVersion, nullptr, nullptr), kInputErrInvalidParam);

    ASSERT_EQ(context_->CreateDevice(kSystemMouseGuid, &gMouse), kInputOk);
    // Without a data format Acquire fails before the window matters: no cooperative level has been
    // set at this point either.
    EXPECT_EQ(gMouse->Acquire(), kInputErrInvalidParam);  // no data format yet
    EXPECT_EQ(gMouse->SetDataFormat(InputDataFormat::Keyboard), kInputErrInvalidParam);
    ASSERT_EQ(gMouse->SetDataFormat(InputDataFormat::Mouse), kInputOk);
    EXPECT_EQ(gMouse->SetCooperativeLevel(nullptr, kInputCoopExclusive | kInputCoopForeground),
              kInputErrInvalidHandle);
    // Exclusive and non-exclusive together break the rule of exactly one flag from each pair.
    EXPECT_EQ(gMouse->SetCooperativeLevel(window_, kInputCoopExclusive | kInputCoopNonExclusive |
                                                       kInputCoopForeground),
              kInputErrInvalidParam);
    ASSERT_EQ(gMouse->SetCooperativeLevel(window_, kInputCoopExclusive | kInputCoopForeground), kInputOk);
    ASSERT_EQ(gMouse->Acquire(), kInputOk);
    // Even setting the same format again is refused while the device is acquired.
    EXPECT_EQ(gMouse->SetDataFormat(InputDataFormat::Mouse), kInputErrAcquired);
    uint8_t big[64];
    // The size must match exactly: 64 bytes would have room for the 16-byte state and are still
    // refused.
    EXPECT_EQ(gMouse->GetDeviceState(sizeof big, big), kInputErrInvalidParam);
    EXPECT_EQ(gMouse->GetDeviceState(sizeof(MouseDeviceState), nullptr), kInputErrInvalidParam);

    InputDevice* devices[kMaxInputDevices] = {};
    int created = 0;
    // The bound is tested before the call, so the loop cannot write past the array even if the
    // context were to hand out too many devices.
    while (created < kMaxInputDevices && context_->CreateDevice(kSystemKeyboardGuid, &devices[created]) == kInputOk) {
        ++created;
    }
    // The limit counts devices of all kinds together: with six places and the mouse in one, five
    // keyboards fit.
    EXPECT_EQ(created, kMaxInputDevices - 1);  // the mouse holds one
    InputDevice* extra = nullptr;
    // All six places are taken now, so a seventh device is refused.
    EXPECT_EQ(context_->CreateDevice(kSystemKeyboardGuid, &extra), kInputErrOutOfMemory);
    // Goes up to created, not the array's size, because the last entry was never filled and is
    // null.
    for (int i = 0; i < created; ++i) devices[i]->Release();

    // The refused calls above did not end the mouse's acquisition, so the first Unacquire still
    // has something to do and the second does not.
    EXPECT_EQ(gMouse->Unacquire(), kInputOk);
    EXPECT_EQ(gMouse->Unacquire(), kInputNoEffect);
}
