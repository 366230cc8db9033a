#pragma once
// What the common input code asks of its back end (SDL or headless).

#include <cstdint>

// An exclusive mouse is acquired (true) or let go (false): hide and confine the cursor, report
// relative movement only.
void InputBackEndCaptureMouse(bool captured);
// The mouse movement since the last take (then forgotten) and the button bytes now.
void InputBackEndTakeMouse(int32_t* dx, int32_t* dy, int32_t* dz, uint8_t buttons[4]);
// The 256 key bytes by scan code: 0x80 for each key down now or pressed since the last call, so a
// key tapped between two reads still counts once.
void InputBackEndKeyboardState(uint8_t keys[256]);

struct GamepadDeviceState;
// Starts watching for gamepads (those plugged in already and those plugged in later); harmless
// when repeated.
void InputBackEndStartGamepads();
// The gamepads' state now, with the button presses since the last take (then forgotten).
void InputBackEndTakeGamepad(GamepadDeviceState* state);
