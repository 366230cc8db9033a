#pragma once
// A gamepad as the window system and the input devices number it: the game-controller layout
// (Xbox-style names), whatever the pad in the player's hands.

#include <cstdint>

// Buttons in the layout's order: the face buttons, Back, Guide, Start, the sticks pressed in, the
// shoulders, the d-pad.
enum GamepadButton : uint8_t {
    kPadButtonA, kPadButtonB, kPadButtonX, kPadButtonY, kPadButtonBack, kPadButtonGuide, kPadButtonStart,
    kPadButtonLeftStick, kPadButtonRightStick, kPadButtonLeftShoulder, kPadButtonRightShoulder,
    kPadButtonUp, kPadButtonDown, kPadButtonLeft, kPadButtonRight, kPadButtonCount
};

// The axes the game reads: the left stick (-32768..32767, right and down positive) and the right
// trigger (0 released .. 32767 fully pulled).
enum GamepadAxis : uint8_t { kPadAxisLeftX, kPadAxisLeftY, kPadAxisRightTrigger, kPadAxisCount };

// The virtual key (virtual_key.h) a button presses: each press and release of a pad's button is a
// kMsgKeyDown / kMsgKeyUp of it to the active window. 0 for a button with none (Guide belongs to
// the system) or a number out of range.
uint32_t GamepadButtonKey(int button);
