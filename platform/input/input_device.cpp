/*
 * Hands out input contexts and devices from two fixed pools and runs each device through its life:
 * created, given a data format and cooperative level, acquired, read, released. The format and
 * level can change only while the device is not acquired, and Acquire needs a format first. Reads
 * go to the input back end chosen by the device's kind. A foreground device whose window is no
 * longer the active one loses its acquisition at the next read and must be acquired again.
 */
#include "platform/input/input_device.h"

#include <cstring>

#include "platform/input/input_back_end.h"
#include "platform/input/gamepad_device_state.h"
#include "platform/input/input_context.h"
#include "platform/input/mouse_device_state.h"
#include "platform/window/window.h"

namespace {
InputContext gContexts[kMaxInputContexts];
// A slot is free while its kind_ is None. Callers hold pointers straight into this array, so a
// released device's pointer may later name someone else's device.
InputDevice gDevices[kMaxInputDevices];
}  // namespace

InputResult CreateInputContext(InstanceHandle /*instance*/, uint32_t version, InputContext** out, void* /*outer*/) {
    if (!out) return kInputErrInvalidParam;
    *out = nullptr;
    if (version == 0) return kInputErrInvalidParam;
    for (InputContext& context : gContexts) {
        if (context.used_) continue;
        context.used_ = true;
        *out = &context;
        return kInputOk;
    }
    return kInputErrOutOfMemory;
}

// Only the slot is given back; devices live in their own pool and hold no link to the context.
uint32_t InputContext::Release() {
    used_ = false;
    return 0;
}

InputResult InputContext::CreateDevice(const Guid& deviceGuid, InputDevice** out) {
    if (!out) return kInputErrInvalidParam;
    *out = nullptr;
    InputDevice::Kind kind;
    if (deviceGuid == kSystemMouseGuid) kind = InputDevice::Kind::Mouse;
    else if (deviceGuid == kSystemKeyboardGuid) kind = InputDevice::Kind::Keyboard;
    else if (deviceGuid == kSystemGamepadGuid) kind = InputDevice::Kind::Gamepad;
    else return kInputErrDeviceNotRegistered;
    for (InputDevice& device : gDevices) {
        if (device.kind_ != InputDevice::Kind::None) continue;
        // Starts from the defaults so that no format, window or acquisition from an earlier user
        // carries over.
        device = InputDevice{};
        device.kind_ = kind;
        if (kind == InputDevice::Kind::Gamepad) InputBackEndStartGamepads();
        *out = &device;
        return kInputOk;
    }
    return kInputErrOutOfMemory;
}

bool InputDevice::FormatMatches() const {
    return (kind_ == Kind::Mouse && format_ == InputDataFormat::Mouse) ||
           (kind_ == Kind::Keyboard && format_ == InputDataFormat::Keyboard) ||
           (kind_ == Kind::Gamepad && format_ == InputDataFormat::Gamepad);
}

bool InputDevice::LostForeground() const {
    return (cooperation_ & kInputCoopForeground) && GetActiveAppWindow() != window_;
}

// Shared by Unacquire, Release and a read that finds the foreground lost. The early return makes
// repeated calls harmless, and the cursor is let go only by the kind of device that captured it,
// an exclusive mouse.
void InputDevice::EndAcquisition() {
    if (!acquired_) return;
    acquired_ = false;
    if (kind_ == Kind::Mouse && (cooperation_ & kInputCoopExclusive)) InputBackEndCaptureMouse(false);
}

InputResult InputDevice::SetDataFormat(InputDataFormat format) {
    if (acquired_) return kInputErrAcquired;
    format_ = format;
    if (!FormatMatches()) return kInputErrInvalidParam;
    formatSet_ = true;
    return kInputOk;
}

InputResult InputDevice::SetCooperativeLevel(WindowHandle window, uint32_t flags) {
    if (acquired_) return kInputErrAcquired;
    if (!IsAppWindow(window)) return kInputErrInvalidHandle;
    const uint32_t exclusive = flags & (kInputCoopExclusive | kInputCoopNonExclusive);
    const uint32_t place = flags & (kInputCoopForeground | kInputCoopBackground);
    // Exactly one flag of each pair must be given. Exclusive with foreground passes; exclusive
    // alone fails because place is 0, and foreground with background fails because both bits are
    // set.
    if (exclusive == 0 || exclusive == (kInputCoopExclusive | kInputCoopNonExclusive) || place == 0 ||
        place == (kInputCoopForeground | kInputCoopBackground)) {
        return kInputErrInvalidParam;
    }
    if (kind_ == Kind::Keyboard && exclusive == kInputCoopExclusive && place == kInputCoopBackground) {
        return kInputErrUnsupported;
    }
    window_ = window;
    cooperation_ = flags;
    return kInputOk;
}

InputResult InputDevice::Acquire() {
    if (acquired_) return kInputNoEffect;
    if (!formatSet_) return kInputErrInvalidParam;
    if (cooperation_ & kInputCoopForeground) {
        // The window is checked again because it may have been destroyed since SetCooperativeLevel
        // accepted it.
        if (!IsAppWindow(window_) || GetActiveAppWindow() != window_) return kInputErrOtherHasPriority;
    }
    acquired_ = true;
    if (kind_ == Kind::Mouse) {
        if (cooperation_ & kInputCoopExclusive) InputBackEndCaptureMouse(true);
        // Takes the pending movement and throws it away, so the first read reports only what
        // happens after Acquire. The keyboard and gamepad branches do the same with their presses.
        int32_t ignored[3];
        uint8_t buttons[4];
        InputBackEndTakeMouse(&ignored[0], &ignored[1], &ignored[2], buttons);
    } else if (kind_ == Kind::Keyboard) {
        uint8_t keys[kKeyboardStateSize];
        InputBackEndKeyboardState(keys);  // presses kept from before are not reported either
    } else if (kind_ == Kind::Gamepad) {
        GamepadDeviceState state;
        InputBackEndTakeGamepad(&state);
    }
    return kInputOk;
}

InputResult InputDevice::Unacquire() {
    if (!acquired_) return kInputNoEffect;
    EndAcquisition();
    return kInputOk;
}

InputResult InputDevice::GetDeviceState(uint32_t size, void* data) {
    const uint32_t wanted = kind_ == Kind::Mouse     ? sizeof(MouseDeviceState)
                            : kind_ == Kind::Gamepad ? sizeof(GamepadDeviceState)
                                                     : kKeyboardStateSize;
    // The size must match the kind's state exactly, since the copies below write that many bytes
    // to the caller's memory.
    if (kind_ == Kind::None || !data || size != wanted || !formatSet_) return kInputErrInvalidParam;
    // Loss of the foreground is noticed here, when the device is read. The device stays unacquired
    // even if its window becomes active again, so reads return kInputErrInputLost until Acquire
    // succeeds.
    if (acquired_ && LostForeground()) EndAcquisition();
    if (!acquired_) return kInputErrInputLost;
    if (kind_ == Kind::Mouse) {
        MouseDeviceState state;
        InputBackEndTakeMouse(&state.x, &state.y, &state.z, state.buttons);
        std::memcpy(data, &state, sizeof state);
    } else if (kind_ == Kind::Gamepad) {
        GamepadDeviceState state;
        InputBackEndTakeGamepad(&state);
        std::memcpy(data, &state, sizeof state);
    } else {
        uint8_t keys[kKeyboardStateSize];
        InputBackEndKeyboardState(keys);
        std::memcpy(data, keys, sizeof keys);
    }
    return kInputOk;
}

uint32_t InputDevice::Release() {
    // Must come before the reset, which wipes the kind_ and cooperation_ needed to let the mouse
    // go. The reset then frees the slot for CreateDevice.
    EndAcquisition();
    *this = InputDevice{};
    return 0;
}
