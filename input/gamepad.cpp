/*
 * Owns one input device from creation to release and keeps the state of its last read for the
 * caller.
 */
#include "input/gamepad.h"

#include "input/input_globals.h"

int32_t Gamepad::Create(WindowHandle newWindow) {
    if (device) return kInputNoEffect;
    InputDevice* made = nullptr;
    const InputResult result = GlobalInputSystem.MakeDevice(kSystemGamepadGuid, InputDataFormat::Gamepad, newWindow,
                                                            kInputCoopNonExclusive | kInputCoopForeground, &made);
    if (InputFailed(result)) return result;
    device = made;
    window = newWindow;
    // The device is already stored, so a failed acquisition still leaves it created, and a later
    // Read can use it.
    return device->Acquire();
}

int32_t Gamepad::Read() {
    const InputResult result = ReadInputDevice(device, window, sizeof state, &state);
    // Clearing keeps a button held at the last good read from staying pressed.
    if (InputFailed(result)) state = GamepadDeviceState{};
    return result;
}

void Gamepad::Release() {
    if (device) {
        device->Unacquire();
        device->Release();
        device = nullptr;
    }
    window = nullptr;
    state = GamepadDeviceState{};
}
