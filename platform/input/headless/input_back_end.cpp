// The headless input back end: the movement, buttons, keys and gamepad scripted through HeadlessEvents.

#include <cstring>

#include "platform/input/gamepad_device_state.h"
#include "platform/input/input_back_end.h"
#include "platform/input/key_scan_code.h"
#include "platform/window/headless/headless_events.h"

void InputBackEndCaptureMouse(bool /*captured*/) {}

void InputBackEndTakeMouse(int32_t* dx, int32_t* dy, int32_t* dz, uint8_t buttons[4]) {
    HeadlessEvents::TakeMouseMotion(dx, dy, dz);
    HeadlessEvents::TakeMouseButtons(buttons);
}

void InputBackEndKeyboardState(uint8_t keys[256]) {
    // Clearing first matters because the loop below only ever sets bytes.
    std::memset(keys, 0, 256);
    uint8_t down[256];
    HeadlessEvents::TakeKeys(down);
    for (uint32_t key = 1; key < 256; ++key) {
        const uint8_t scan = ScanCodeForVirtualKey(key);
        // Keys without a scan code (0) are dropped. When two virtual keys share a scan code,
        // either one down is enough, as an idle key never clears the byte.
        if (scan && down[key]) keys[scan] = 0x80;
    }
}

void InputBackEndStartGamepads() {}

void InputBackEndTakeGamepad(GamepadDeviceState* state) {
    *state = GamepadDeviceState{};
    bool plugged = false;
    int16_t axes[kPadAxisCount];
    uint32_t buttons = 0;
    HeadlessEvents::TakePad(&plugged, axes, &buttons);
    // With no pad plugged in the state stays all zero, as reset above, whatever the script left in
    // the axes and buttons.
    if (!plugged) return;
    state->connected = 1;
    state->leftX = axes[kPadAxisLeftX];
    state->leftY = axes[kPadAxisLeftY];
    state->rightTrigger = axes[kPadAxisRightTrigger];
    // Bit b becomes byte b: a mask of 5 (binary 101) sets bytes 0 and 2 to 0x80.
    for (int b = 0; b < kPadButtonCount; ++b) state->buttons[b] = (buttons >> b) & 1 ? 0x80 : 0;
}
