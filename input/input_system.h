#pragma once
// The game's one input system object, from which the mouse and the keyboard devices are made.
// Created once at start-up before either device, released at shutdown after both.

#include <cstdint>

#include "platform/input/input_context.h"
#include "platform/input/input_device.h"
#include "platform/input/input_result.h"
#include "platform/window/window_class.h"
#include "platform/window/window_handle.h"

// What every call on a device that could not be created returns (the platform's "not
// initialised" value): such a device reads as no movement, no button and no key.
constexpr InputResult kInputErrNotCreated = static_cast<int32_t>(0x80070015);

struct InputSystem {
    InputContext* context = nullptr;  // nullptr when not created

    // The platform's result of creating the context for the game's input version; on a system
    // already created it changes nothing and returns kInputNoEffect.
    int32_t Create(InstanceHandle instance);
    // Harmless when never created or already released.
    void Release();
    // A device of this system (`guid`) with its data format and its cooperative level set for
    // `window`: kInputOk with the device in `*out`, else the result of the first step that failed
    // (kInputErrNotCreated without a system) and nothing kept (`*out` nullptr).
    InputResult MakeDevice(const Guid& guid, InputDataFormat format, WindowHandle window, uint32_t cooperation,
                           InputDevice** out);
};

// Reads a device's state; a device found not acquired while its window is the active window
// (created before the window came to the front, or lost on the way) is acquired again and read at
// once. kInputErrNotCreated for no device.
InputResult ReadInputDevice(InputDevice* device, WindowHandle window, uint32_t size, void* data);
