#pragma once
// What a mouse device's state read gives: movement since the previous read in device counts (x
// right, y down, z the wheel) and the state byte of each button (0x80 while down).

#include <cstdint>

struct MouseDeviceState {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    uint8_t buttons[4] = {};  // left, right, middle, fourth
};
static_assert(sizeof(MouseDeviceState) == 16, "the mouse state is 16 bytes");

// The size of a keyboard device's state: one byte per key scan code, 0x80 while down.
constexpr uint32_t kKeyboardStateSize = 256;
