// The SDL input devices where there is no display: no window can exist, so the mouse cannot be
// tied to one and reads report lost input; the game goes on with a still mouse.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/input/input_context.h"
#include "platform/input/mouse_device_state.h"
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
