// The SDL input devices where there is no display: no window can exist, so the mouse cannot be
// tied to one and reads report lost input; the game goes on with a still mouse. With a display (a
// private X server), SDL's virtual game controller stands for a gamepad.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/gamepad_device_state.h"
#include "platform/input/input_context.h"
#include "platform/input/mouse_device_state.h"
#include "platform/window/tests/xvfb_server.h"
#include "platform/window/virtual_key.h"
#include "platform/window/window.h"

TEST(SdlInputNoDisplay, MouseWithoutAWindowFailsCleanly) {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    InputContext* context = nullptr;
    ASSERT_EQ(CreateInputContext(nullptr, kInputVersion, &context, nullptr), kInputOk);
    InputDevice* mouse = nullptr;
    ASSERT_EQ(context->CreateDevice(kSystemMouseGuid, &mouse), kInputOk);
    EXPECT_EQ(mouse->SetDataFormat(InputDataFormat::Mouse), kInputOk);
    EXPECT_EQ(mouse->SetCooperativeLevel(nullptr, kInputCoopExclusive | kInputCoopForeground), kInputErrInvalidHandle);
    MouseDeviceState state;
    EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), kInputErrInputLost);
    EXPECT_EQ(state.x, 0);
    mouse->Release();
    context->Release();
    ReleaseWindowSystem();
}

namespace {
std::vector<std::pair<uint32_t, MessageWord>> gKeys;

MessageResult KeyRecorder(WindowHandle window, uint32_t message, MessageWord wParam, MessageLong lParam) {
    if (message == kMsgKeyDown || message == kMsgKeyUp) gKeys.emplace_back(message, wParam);
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

// Pumps the window system (which opens and closes pads as SDL reports them) for a moment.
void Pump() {
    for (int i = 0; i < 10; ++i) {
        WindowMessage message;
        while (PeekWindowMessage(&message, nullptr, 0, 0, kPeekRemove)) DispatchWindowMessage(&message);
        SDL_Delay(5);
    }
}
}  // namespace

// SDL's virtual game controller, plugged in after the device was made (hot-plug), read through the
// gamepad device as the headless twin's pad is (input_device_test.cpp): stick, trigger, buttons
// held and tapped, its presses as key messages to the active window, and nothing once pulled out.
TEST(SdlGamepad, AVirtualPadPluggedInLaterReadsAsTheHeadlessOneDoes) {
    XvfbServer server;
    const std::string display = server.Start();
    if (display.empty()) GTEST_SKIP() << "no Xvfb to give the test a display";
    ReleaseWindowSystem();
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", display.c_str(), 1);
    WindowClass windowClass;
    windowClass.procedure = KeyRecorder;
    windowClass.className = "Pad Window";
    ASSERT_NE(RegisterWindowClass(windowClass), 0);
    WindowHandle window = CreateAppWindow(kWindowExStyleAppWindow, "Pad Window", "Quorvik", 0x00CA0000, 100, 100,
                                          646, 505, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ShowAppWindow(window, kShowNormal);
    Pump();
    ASSERT_EQ(GetActiveAppWindow(), window);

    InputContext* context = nullptr;
    ASSERT_EQ(CreateInputContext(nullptr, kInputVersion, &context, nullptr), kInputOk);
    InputDevice* pad = nullptr;
    ASSERT_EQ(context->CreateDevice(kSystemGamepadGuid, &pad), kInputOk);
    ASSERT_EQ(pad->SetDataFormat(InputDataFormat::Gamepad), kInputOk);
    ASSERT_EQ(pad->SetCooperativeLevel(window, kInputCoopNonExclusive | kInputCoopForeground), kInputOk);
    ASSERT_EQ(pad->Acquire(), kInputOk);
    GamepadDeviceState state;
    ASSERT_EQ(pad->GetDeviceState(sizeof state, &state), kInputOk);
    EXPECT_EQ(state.connected, 0);

    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, kPadButtonCount, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr);
    Pump();
    gKeys.clear();
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    // A trigger's raw axis runs over the whole range; the layout reports it as 0..32767.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 2 * 20000 - 32768);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    Pump();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);  // let go before the read
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_B, 1);
    Pump();
    ASSERT_EQ(pad->GetDeviceState(sizeof state, &state), kInputOk);
    EXPECT_EQ(state.connected, 1) << "the pad plugged in after the device was made";
    EXPECT_EQ(state.leftX, -32768);
    EXPECT_NEAR(state.rightTrigger, 20000, 1);
    EXPECT_EQ(state.buttons[kPadButtonA], 0x80) << "pressed since the last read";
    EXPECT_EQ(state.buttons[kPadButtonLeft], 0x80);
    EXPECT_EQ(state.buttons[kPadButtonB], 0x80);
    ASSERT_EQ(pad->GetDeviceState(sizeof state, &state), kInputOk);
    EXPECT_EQ(state.buttons[kPadButtonA], 0) << "the press counted once";
    EXPECT_EQ(state.buttons[kPadButtonLeft], 0x80);
    const std::vector<std::pair<uint32_t, MessageWord>> keys = {
        {kMsgKeyDown, kKeyPadA}, {kMsgKeyDown, kKeyPadLeft}, {kMsgKeyUp, kKeyPadA}, {kMsgKeyDown, kKeyPadB}};
    EXPECT_EQ(gKeys, keys);

    SDL_JoystickClose(joystick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    Pump();
    ASSERT_EQ(pad->GetDeviceState(sizeof state, &state), kInputOk);
    EXPECT_EQ(state.connected, 0) << "pulled out";
    EXPECT_EQ(state.leftX, 0);
    EXPECT_EQ(state.buttons[kPadButtonLeft], 0);
    pad->Release();
    context->Release();
    ReleaseWindowSystem();
}
