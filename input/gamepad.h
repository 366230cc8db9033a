#pragma once
// Every gamepad plugged in (before the game starts or while it runs), read once per frame by the
// game's mouse, which turns it into the movement and the button it stands for
// (stand_in_controls.h). Non-exclusive and foreground: while the game window is not active, reads
// fail. Its Start, B and Back buttons also arrive as key presses through the window procedure.
//
// A gamepad device that could not be created reads as no pad; Read returns kInputErrNotCreated.

#include <cstdint>

#include "platform/input/gamepad_device_state.h"
#include "platform/input/input_device.h"
#include "platform/window/window_handle.h"

struct Gamepad {
    GamepadDeviceState state{};  // of the last read; all zero after a failed one
    InputDevice* device = nullptr;
    WindowHandle window = nullptr;

    // Device, data format, non-exclusive foreground level and acquisition, through
    // GlobalInputSystem; results as Mouse::Create.
    int32_t Create(WindowHandle window);
    // Reads the pads (a device found not acquired while its window is active is acquired again
    // first). Returns the read's result.
    int32_t Read();
    // Unacquires and releases the device; harmless when never created or already released.
    void Release();
};
