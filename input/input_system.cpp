#include "input/input_system.h"

#include "platform/window/window.h"

int32_t InputSystem::Create(InstanceHandle instance) {
    if (context) return kInputNoEffect;
    return CreateInputContext(instance, kInputVersion, &context, nullptr);
}

void InputSystem::Release() {
    if (!context) return;
    context->Release();
    context = nullptr;
}

InputResult ReadInputDevice(InputDevice* device, WindowHandle window, uint32_t size, void* data) {
    if (!device) return kInputErrNotCreated;
    InputResult result = device->GetDeviceState(size, data);
    if (result == kInputErrInputLost && GetActiveAppWindow() == window && !InputFailed(device->Acquire())) {
        result = device->GetDeviceState(size, data);
    }
    return result;
}
