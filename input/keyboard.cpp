/*
 * Keeps a snapshot of the keys and a one-character slot, which work independently of each other.
 * Create obtains the device through GlobalInputSystem, so that must exist first. Each ReadKeys
 * rebuilds the snapshot from nothing, and Mouse calls it on GlobalKeyboard as well, so the
 * snapshot may be newer than the last Read.
 */
#include "input/keyboard.h"

#include <cstring>

#include "input/input_globals.h"
#include "platform/input/mouse_device_state.h"
#include "platform/window/window.h"

int32_t Keyboard::Create(WindowHandle newWindow) {
    if (device) return kInputNoEffect;
    InputDevice* made = nullptr;
    InputResult result = GlobalInputSystem.MakeDevice(kSystemKeyboardGuid, InputDataFormat::Keyboard, newWindow,
                                                      kInputCoopNonExclusive | kInputCoopForeground, &made);
    if (InputFailed(result)) return result;
    // Stored before Acquire, so a failed acquisition keeps the device and a later ReadKeys can
    // acquire it.
    device = made;
    window = newWindow;
    result = device->Acquire();
    if (!InputFailed(result)) {
        std::memset(keyState, 0, sizeof keyState);
        charEntryEnabled = 0;
    }
    return result;
}

int32_t Keyboard::Read(uint8_t flags) {
    InputResult result = device ? kInputOk : kInputErrNotCreated;
    if (flags & kKeyboardReadState) {
        result = ReadKeys();
        if (InputFailed(result)) return result;
    }
    // Typed characters arrive as window messages, so character entry works without the device.
    charEntryEnabled = (flags & kKeyboardCharEntry) ? 1 : 0;
    // With kKeyboardCharEntry alone and no device, character entry is switched on and
    // kInputErrNotCreated is still returned.
    if (!device) return result;
    return (flags & kKeyboardReadState) ? result : kInputOk;
}

int32_t Keyboard::ReadKeys() {
    std::memset(keyState, 0, sizeof keyState);
    const InputResult result = ReadInputDevice(device, window, kKeyboardStateSize, keyState);
    // Cleared a second time so that nothing a failed read wrote into the buffer counts as a key
    // down.
    if (InputFailed(result)) std::memset(keyState, 0, sizeof keyState);
    return result;
}

void Keyboard::PutTypedChar(uint8_t c) { typedChar = c; }

uint8_t Keyboard::TakeTypedChar() {
    const uint8_t c = typedChar;
    typedChar = 0;
    return c;
}

void Keyboard::Release() {
    if (device) {
        device->Unacquire();
        device->Release();
        device = nullptr;
    }
    window = nullptr;
    std::memset(keyState, 0, sizeof keyState);
    typedChar = 0;
    charEntryEnabled = 0;
}
