#pragma once
// The game's mouse, read once per frame: relative movement in device counts since the previous
// read (x right, y down) and the left button, with what the keyboard's and the gamepad's controls
// stand for added (stand_in_controls.h), so the menu and the play frame work with any of them. Exclusive and foreground: while the game window is
// active the cursor is hidden and the mouse is the game's; while it is not, reads fail.
//
// A mouse that could not be created (no input system, no window, a refused step) keeps no
// device: it reads as no movement and no button, and Acquire, Unacquire and Read do nothing and
// return kInputErrNotCreated.

#include <cstdint>

#include "input/stand_in_controls.h"
#include "platform/input/input_device.h"
#include "platform/input/mouse_device_state.h"
#include "platform/window/window_handle.h"

struct Mouse {
    float dx = 0, dy = 0;          // movement of the last read; 0 after a failed read
    uint32_t leftButton = 0;       // the left button's state byte (0x80 while down); 0 after a failed read
    InputDevice* device = nullptr;
    MouseDeviceState rawState{};   // the buffer of the last read
    StandInControls standIns;      // the keys' and the pad's part
    uint8_t readThisFrame = 0;     // Read ran since the last EndFrame
    WindowHandle window = nullptr;

    // Device, data format, exclusive foreground level and acquisition, through GlobalInputSystem.
    // The result of the first step that failed, else that of Acquire. A failed acquisition (the
    // window not yet active) keeps the device: a later activation or Read acquires it. Any other
    // failure leaves no device. On a mouse already created it changes nothing and returns
    // kInputNoEffect.
    int32_t Create(WindowHandle window);
    // The device's own results: the window procedure keeps its acquired flag from them.
    int32_t Acquire();
    int32_t Unacquire();
    // Reads the movement since the previous read and the buttons. A mouse found not acquired while
    // its window is the active window (created before the window came to the front, or lost on
    // the way) is acquired again and read at once. A read that still fails reports no movement and
    // no button, never the last read's values again. Then reads GlobalKeyboard's keys and
    // GlobalGamepad and adds what they stand for. Returns the mouse device's result.
    int32_t Read();
    // Called by the main loop after each frame. A frame that did not read the mouse (a splash
    // picture, the scores or credits, a name being typed) drops what the keys and the pad gathered
    // for it meanwhile, so a key pressed where nothing reads it (Return filing a name) never acts
    // later, and a key held on stays held without counting as a new press.
    void EndFrame();
    // Unacquires and releases the device; harmless when never created or already released.
    void Release();

private:
    // Reads the keyboard and the pad and adds what they stand for.
    void AddStandIns(float* moveX, float* moveY, uint32_t* button);
};
