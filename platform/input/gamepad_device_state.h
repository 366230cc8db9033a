#pragma once
// What a gamepad device's state read gives, merged over every gamepad plugged in (the stick pushed
// furthest, any pad's buttons): the left stick and the right trigger as the game-controller layout
// reports them, and a byte per button, 0x80 while down or when pressed since the previous read.

#include <cstdint>

#include "platform/window/gamepad_layout.h"

struct GamepadDeviceState {
    int16_t leftX = 0, leftY = 0;     // -32768..32767, right and down positive
    int16_t rightTrigger = 0;         // 0..32767
    uint8_t connected = 0;            // gamepads plugged in (0: every other field is 0)
    uint8_t reserved = 0;
    uint8_t buttons[kPadButtonCount] = {};  // by GamepadButton
};
