// The headless input back end: the movement, buttons and keys scripted through HeadlessEvents.

#include <cstring>

#include "platform/input/input_back_end.h"
#include "platform/input/key_scan_code.h"
#include "platform/window/headless/headless_events.h"

void InputBackEndCaptureMouse(bool /*captured*/) {}

void InputBackEndTakeMouse(int32_t* dx, int32_t* dy, int32_t* dz, uint8_t buttons[4]) {
    HeadlessEvents::TakeMouseMotion(dx, dy, dz);
    HeadlessEvents::MouseButtons(buttons);
}

void InputBackEndKeyboardState(uint8_t keys[256]) {
    std::memset(keys, 0, 256);
    for (uint32_t key = 1; key < 256; ++key) {
        const uint8_t scan = ScanCodeForVirtualKey(key);
        if (scan && HeadlessEvents::KeyHeld(key)) keys[scan] = 0x80;
    }
}
