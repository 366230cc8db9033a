/*
 * Turns one platform context into configured devices and gives them a common read path. Create has
 * to come before MakeDevice, which hands over a device only when its format and cooperative level
 * are both set; acquiring it is left to the caller.
 */
#include "input/input_system.h"

#include "platform/window/window.h"

int32_t InputSystem::Create(InstanceHandle instance) {
    if (context) return kInputNoEffect;
    return CreateInputContext(instance, kInputVersion, &context, nullptr);
}

InputResult InputSystem::MakeDevice(const Guid& guid, InputDataFormat format, WindowHandle window,
                                    uint32_t cooperation, InputDevice** out) {
    *out = nullptr;
    if (!context) return kInputErrNotCreated;
    InputDevice* made = nullptr;
    InputResult result = context->CreateDevice(guid, &made);
    // A success result that still yields no device becomes a failure, so callers need to test only
    // the result.
    if (InputFailed(result) || !made) return InputFailed(result) ? result : kInputErrNotCreated;
    result = made->SetDataFormat(format);
    if (!InputFailed(result)) result = made->SetCooperativeLevel(window, cooperation);
    if (InputFailed(result)) {
        // `*out` is still nullptr here, so nobody else could release the half-configured device.
        made->Release();
        return result;
    }
    *out = made;
    return kInputOk;
}

void InputSystem::Release() {
    if (!context) return;
    context->Release();
    context = nullptr;
}

InputResult ReadInputDevice(InputDevice* device, WindowHandle window, uint32_t size, void* data) {
    if (!device) return kInputErrNotCreated;
    InputResult result = device->GetDeviceState(size, data);
    // There is a single retry: if the second read fails too, its result goes to the caller.
    if (result == kInputErrInputLost && GetActiveAppWindow() == window && !InputFailed(device->Acquire())) {
        result = device->GetDeviceState(size, data);
    }
    return result;
}
