#include "input/gamepad.h"

#include "input/input_globals.h"

int32_t Gamepad::Create(WindowHandle newWindow) {
    if (device) return kInputNoEffect;
    if (!GlobalInputSystem.context) return kInputErrNotCreated;
    InputDevice* made = nullptr;
    InputResult result = GlobalInputSystem.context->CreateDevice(kSystemGamepadGuid, &made);
    if (InputFailed(result) || !made) return InputFailed(result) ? result : kInputErrNotCreated;
    result = made->SetDataFormat(InputDataFormat::Gamepad);
    if (!InputFailed(result)) {
        result = made->SetCooperativeLevel(newWindow, kInputCoopNonExclusive | kInputCoopForeground);
    }
    if (InputFailed(result)) {
        made->Release();
        return result;
    }
    device = made;
    window = newWindow;
    return device->Acquire();
}

int32_t Gamepad::Read() {
    const InputResult result = ReadInputDevice(device, window, sizeof state, &state);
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
