#include "input/mouse.h"

#include "input/input_globals.h"
#include "platform/window/window.h"

int32_t Mouse::Create(WindowHandle newWindow) {
    if (device) return kInputNoEffect;
    InputDevice* made = nullptr;
    const InputResult result = GlobalInputSystem.MakeDevice(kSystemMouseGuid, InputDataFormat::Mouse, newWindow,
                                                            kInputCoopExclusive | kInputCoopForeground, &made);
    if (InputFailed(result)) return result;
    device = made;
    window = newWindow;
    return device->Acquire();
}

int32_t Mouse::Acquire() {
    if (!device) return kInputErrNotCreated;
    return device->Acquire();
}

int32_t Mouse::Unacquire() {
    if (!device) return kInputErrNotCreated;
    return device->Unacquire();
}

int32_t Mouse::Read() {
    const InputResult result = ReadInputDevice(device, window, sizeof rawState, &rawState);
    // Zeroing the whole buffer lets the lines below run unchanged after a failure.
    if (InputFailed(result)) rawState = MouseDeviceState{};
    dx = static_cast<float>(rawState.x);
    dy = static_cast<float>(rawState.y);
    leftButton = rawState.buttons[0];
    // This runs after a failed mouse read too, so keys and pad still work without a mouse.
    AddStandIns(&dx, &dy, &leftButton);
    readThisFrame = 1;
    return result;
}

void Mouse::AddStandIns(float* moveX, float* moveY, uint32_t* button) {
    // A source whose read fails is passed as nullptr, which Apply skips.
    const uint8_t* keys = InputFailed(GlobalKeyboard.ReadKeys()) ? nullptr : GlobalKeyboard.keyState;
    const GamepadDeviceState* pad = InputFailed(GlobalGamepad.Read()) ? nullptr : &GlobalGamepad.state;
    standIns.Apply(keys, pad, moveX, moveY, button);
}

void Mouse::EndFrame() {
    if (!readThisFrame) {
        float ignoredX = 0, ignoredY = 0;
        uint32_t ignoredButton = 0;
        // Apply resets the step count whatever the targets are. Two Down presses in an unread
        // frame put 72 into ignoredY and nothing into the next frame's dy.
        AddStandIns(&ignoredX, &ignoredY, &ignoredButton);
    }
    readThisFrame = 0;
}

void Mouse::Release() {
    if (device) {
        device->Unacquire();
        device->Release();
        device = nullptr;
    }
    window = nullptr;
    rawState = MouseDeviceState{};
    standIns = StandInControls{};
    readThisFrame = 0;
    dx = dy = 0;
    leftButton = 0;
}
