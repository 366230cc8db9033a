#include "input/input_system.h"

int32_t InputSystem::Create(InstanceHandle instance) {
    if (context) return kInputNoEffect;
    return CreateInputContext(instance, kInputVersion, &context, nullptr);
}

void InputSystem::Release() {
    if (!context) return;
    context->Release();
    context = nullptr;
}
