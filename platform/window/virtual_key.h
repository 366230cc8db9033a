#pragma once
// Virtual key codes carried by kMsgKeyDown / kMsgKeyUp, with the platform's values (letters and
// digits are their upper-case ASCII codes), and the modifier bits the window system tracks.

#include <cstdint>

constexpr uint32_t kKeyBack = 8;
constexpr uint32_t kKeyTab = 9;
constexpr uint32_t kKeyReturn = 13;
constexpr uint32_t kKeyShift = 16;
constexpr uint32_t kKeyControl = 17;
constexpr uint32_t kKeyAlt = 18;
constexpr uint32_t kKeyPause = 19;
constexpr uint32_t kKeyCapsLock = 20;
constexpr uint32_t kKeyEscape = 27;
constexpr uint32_t kKeySpace = 32;
constexpr uint32_t kKeyPageUp = 33;
constexpr uint32_t kKeyPageDown = 34;
constexpr uint32_t kKeyEnd = 35;
constexpr uint32_t kKeyHome = 36;
constexpr uint32_t kKeyLeft = 37;
constexpr uint32_t kKeyUp = 38;
constexpr uint32_t kKeyRight = 39;
constexpr uint32_t kKeyDown = 40;
constexpr uint32_t kKeyPrintScreen = 44;
constexpr uint32_t kKeyInsert = 45;
constexpr uint32_t kKeyDelete = 46;
// '0'..'9' = 48..57, 'A'..'Z' = 65..90
constexpr uint32_t kKeyNumpad0 = 96;  // .. kKeyNumpad0 + 9
constexpr uint32_t kKeyMultiply = 106;
constexpr uint32_t kKeyAdd = 107;
constexpr uint32_t kKeySubtract = 109;
constexpr uint32_t kKeyDecimal = 110;
constexpr uint32_t kKeyDivide = 111;
constexpr uint32_t kKeyF1 = 112;  // .. kKeyF1 + 11 for F12
// A gamepad's buttons, as key presses of the platform's gamepad keys (GamepadButtonKey).
constexpr uint32_t kKeyPadA = 195;
constexpr uint32_t kKeyPadB = 196;
constexpr uint32_t kKeyPadX = 197;
constexpr uint32_t kKeyPadY = 198;
constexpr uint32_t kKeyPadRightShoulder = 199;
constexpr uint32_t kKeyPadLeftShoulder = 200;
constexpr uint32_t kKeyPadUp = 203;
constexpr uint32_t kKeyPadDown = 204;
constexpr uint32_t kKeyPadLeft = 205;
constexpr uint32_t kKeyPadRight = 206;
constexpr uint32_t kKeyPadStart = 207;   // the menu button
constexpr uint32_t kKeyPadBack = 208;    // the view button
constexpr uint32_t kKeyPadLeftStick = 209;   // pressed in
constexpr uint32_t kKeyPadRightStick = 210;
constexpr uint32_t kKeyNumLock = 144;
constexpr uint32_t kKeyScrollLock = 145;
constexpr uint32_t kKeySemicolon = 186;  // the US layout's punctuation keys
constexpr uint32_t kKeyEquals = 187;
constexpr uint32_t kKeyComma = 188;
constexpr uint32_t kKeyMinus = 189;
constexpr uint32_t kKeyPeriod = 190;
constexpr uint32_t kKeySlash = 191;
constexpr uint32_t kKeyGrave = 192;
constexpr uint32_t kKeyLeftBracket = 219;
constexpr uint32_t kKeyBackslash = 220;
constexpr uint32_t kKeyRightBracket = 221;
constexpr uint32_t kKeyApostrophe = 222;

// Modifier bits held during a key press.
constexpr uint32_t kModShift = 1;
constexpr uint32_t kModControl = 2;
constexpr uint32_t kModAlt = 4;

// The control character a key press types whatever the keyboard layout, or 0: Return 13 (10 with
// Control), Backspace 8 (127 with Control), Tab 9, Escape 27, Control+A..Z 1..26, Control+[ \ ]
// 27..29. Printable characters come from the layout (the window system supplies them).
uint8_t ControlCharacterForKey(uint32_t virtualKey, uint32_t modifiers);
