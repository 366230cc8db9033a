#pragma once
// The input system object: creates the system mouse, keyboard and gamepad devices. Back ends, chosen at
// link time: quorvik_input_sdl (SDL2's mouse and keyboard) and quorvik_input_headless (the
// movement, buttons and keys scripted through HeadlessEvents).

#include <cstdint>

#include "platform/guid.h"
#include "platform/input/input_device.h"
#include "platform/input/input_result.h"
#include "platform/window/window_class.h"

// The version the game asks for.
constexpr uint32_t kInputVersion = 0x0700;

// The system devices' identifiers (platform values).
inline constexpr Guid kSystemMouseGuid = {0x6F1D2B60, 0xD5A0, 0x11CF,
                                          {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
inline constexpr Guid kSystemKeyboardGuid = {0x6F1D2B61, 0xD5A0, 0x11CF,
                                             {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// Every gamepad plugged in, now or later, as one device (the game-controller layout).
inline constexpr Guid kSystemGamepadGuid = {0x6F1D2B70, 0xD5A0, 0x11CF,
                                            {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

constexpr int kMaxInputContexts = 2;

class InputContext {
public:
    // A new device for kSystemMouseGuid, kSystemKeyboardGuid or kSystemGamepadGuid (which starts
    // watching for gamepads); kInputErrDeviceNotRegistered for
    // any other, kInputErrOutOfMemory when kMaxInputDevices are in use, kInputErrInvalidParam for
    // a null `out`. `*out` is nullptr on failure.
    InputResult CreateDevice(const Guid& deviceGuid, InputDevice** out);
    // Frees the context (its devices stay usable until released). Returns 0.
    uint32_t Release();

private:
    friend InputResult CreateInputContext(InstanceHandle, uint32_t, InputContext**, void*);
    bool used_ = false;
};

// Creates the input system object. kInputErrInvalidParam for a null `out` or version 0,
// kInputErrOutOfMemory when kMaxInputContexts are in use; `*out` is nullptr on failure.
InputResult CreateInputContext(InstanceHandle instance, uint32_t version, InputContext** out, void* outer);
