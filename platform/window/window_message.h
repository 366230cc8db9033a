#pragma once
// One message of the window system's queue, and the message numbers the programs handle. The
// numbers are the platform's own, so a trace of messages reads the same on either side.

#include <cstdint>

#include "platform/window/window_handle.h"

using MessageWord = uintptr_t;   // the first message parameter (key code, activation state, ...)
using MessageLong = intptr_t;    // the second message parameter (packed corner, key details, ...)
using MessageResult = intptr_t;  // what a window procedure returns

constexpr uint32_t kMsgCreate = 0x0001;    // sent by CreateAppWindow; a result of -1 refuses the window
constexpr uint32_t kMsgDestroy = 0x0002;   // sent while the window is being destroyed
constexpr uint32_t kMsgMove = 0x0003;      // lParam: the client area's new corner (x low word, y high)
constexpr uint32_t kMsgActivate = 0x0006;  // low word of wParam: kActivateInactive/Active/Click
constexpr uint32_t kMsgClose = 0x0010;     // close box, system close command, or posted
constexpr uint32_t kMsgQuit = 0x0012;      // from PostQuit; wParam is the exit code; never dispatched
constexpr uint32_t kMsgKeyDown = 0x0100;   // wParam: the virtual key (virtual_key.h)
constexpr uint32_t kMsgKeyUp = 0x0101;     // wParam: the virtual key
constexpr uint32_t kMsgChar = 0x0102;      // wParam: the typed character as an unsigned byte
// A key pressed while Alt (and not Control) is held: a command to the window, which types nothing.
// wParam: the virtual key; lParam as kMsgKeyDown's.
constexpr uint32_t kMsgSysKeyDown = 0x0104;
constexpr uint32_t kMsgCommand = 0x0111;   // wParam: control id (low word), notification (high word)

// A key press's lParam bit for a key that was down already: a repeat of a key held down.
constexpr uint32_t kKeyRepeatBit = 0x40000000;

constexpr uint32_t kActivateInactive = 0;
constexpr uint32_t kActivateActive = 1;
constexpr uint32_t kActivateClick = 2;  // activated by a mouse click

// Most characters one key press can type (a dead key and its letter, an input method's syllable).
constexpr int kMaxTypedPerKey = 4;

struct WindowMessage {
    WindowHandle window = nullptr;  // nullptr for a message to the program rather than a window
    uint32_t message = 0;
    MessageWord wParam = 0;
    MessageLong lParam = 0;
    // For kMsgKeyDown: the characters (0..255) this press types, which TranslateWindowMessage
    // turns into kMsgChar messages. Filled by the window system.
    uint8_t typed[kMaxTypedPerKey] = {};
    uint8_t typedCount = 0;
};

// The 16-bit halves of a message parameter, and the packing of two of them.
inline uint16_t LowWord(uintptr_t value) { return static_cast<uint16_t>(value & 0xFFFF); }
inline uint16_t HighWord(uintptr_t value) { return static_cast<uint16_t>((value >> 16) & 0xFFFF); }
inline MessageLong PackWords(int low, int high) {
    return static_cast<MessageLong>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                                    (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}
