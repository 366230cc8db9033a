#pragma once
// An input device: the system mouse, the system keyboard or the gamepads, created by an InputContext. It gives
// its state only while acquired. A foreground device can be acquired only while its window is the
// active window, and loses its acquisition when the window stops being active; an exclusive mouse
// hides the cursor and keeps it inside the window while acquired (relative movement only).

#include <cstdint>

#include "platform/input/input_result.h"
#include "platform/window/window_handle.h"

enum class InputDataFormat : uint8_t { Mouse, Keyboard, Gamepad };

// Cooperative level flags (platform values): one of exclusive / non-exclusive and one of
// foreground / background.
constexpr uint32_t kInputCoopExclusive = 0x1;
constexpr uint32_t kInputCoopNonExclusive = 0x2;
constexpr uint32_t kInputCoopForeground = 0x4;
constexpr uint32_t kInputCoopBackground = 0x8;

constexpr int kMaxInputDevices = 6;

class InputDevice {
public:
    enum class Kind : uint8_t { None, Mouse, Keyboard, Gamepad };

    // The layout of GetDeviceState: must match the device (Mouse for a mouse). kInputErrAcquired
    // while acquired.
    InputResult SetDataFormat(InputDataFormat format);
    // Ties the device to a live window. kInputErrInvalidHandle for no window; kInputErrInvalidParam
    // for flags that do not name exactly one of each pair; kInputErrUnsupported for an exclusive
    // background keyboard; kInputErrAcquired while acquired.
    InputResult SetCooperativeLevel(WindowHandle window, uint32_t flags);
    // kInputOk, or kInputNoEffect when acquired already; kInputErrInvalidParam without a data
    // format; kInputErrOtherHasPriority for a foreground device whose window is not active.
    // Movement, and presses kept from before the acquisition, are not reported.
    InputResult Acquire();
    // kInputOk, or kInputNoEffect when not acquired.
    InputResult Unacquire();
    // Fills `data` (a MouseDeviceState for a mouse, kKeyboardStateSize bytes for a keyboard, a
    // GamepadDeviceState for the gamepads;
    // `size` must say so, else kInputErrInvalidParam). Not acquired, or a foreground device whose
    // window has stopped being active (which ends the acquisition): kInputErrInputLost, and
    // `data` is left as it was.
    InputResult GetDeviceState(uint32_t size, void* data);
    // Unacquires and frees the device; the pointer is dead afterwards. Returns 0.
    uint32_t Release();

    // For the input context and back ends.
    Kind DeviceKind() const { return kind_; }
    bool Acquired() const { return acquired_; }

private:
    friend class InputContext;
    bool FormatMatches() const;
    bool LostForeground() const;
    void EndAcquisition();

    Kind kind_ = Kind::None;
    bool formatSet_ = false;
    InputDataFormat format_ = InputDataFormat::Mouse;
    WindowHandle window_ = nullptr;
    uint32_t cooperation_ = kInputCoopNonExclusive | kInputCoopBackground;
    bool acquired_ = false;
};
