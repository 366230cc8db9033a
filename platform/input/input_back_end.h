#pragma once
// What the common input code asks of its back end (SDL or headless).

#include <cstdint>

// An exclusive mouse is acquired (true) or let go (false): hide and confine the cursor, report
// relative movement only.
void InputBackEndCaptureMouse(bool captured);
// The mouse movement since the last take (then forgotten) and the button bytes now.
void InputBackEndTakeMouse(int32_t* dx, int32_t* dy, int32_t* dz, uint8_t buttons[4]);
// The 256 key bytes by scan code: 0x80 for each key down.
void InputBackEndKeyboardState(uint8_t keys[256]);
