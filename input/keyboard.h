#pragma once
// The system keyboard: its key state on request, and a one-character slot that the window
// procedure fills from typed characters and the name entry empties. The slot holds one character,
// not a queue: characters typed faster than they are taken are lost except the last.
//
// The slot works without the device (typed characters arrive as window messages). A keyboard
// that could not be created keeps no device: its key state reads as no key, and Read returns
// kInputErrNotCreated.

#include <cstdint>

#include "platform/input/input_device.h"
#include "platform/window/window_handle.h"

// Read flags.
constexpr uint8_t kKeyboardReadState = 2;   // fill keyState from the device
constexpr uint8_t kKeyboardCharEntry = 4;   // let the window procedure store typed characters

struct Keyboard {
    uint8_t keyState[256] = {};    // by scan code, 0x80 while down; filled only on request
    uint8_t typedChar = 0;         // one typed character waiting to be taken; 0 when none
    uint8_t charEntryEnabled = 0;  // 1 while the window procedure may store typed characters
    InputDevice* device = nullptr;
    WindowHandle window = nullptr;

    // Device, data format, non-exclusive foreground level and acquisition, through
    // GlobalInputSystem; results as Mouse::Create. After a successful acquisition the key state
    // is all zero and character entry is off.
    int32_t Create(WindowHandle window);
    // With kKeyboardReadState: clears the key state and reads it (a keyboard found not acquired
    // while its window is active is acquired again first); a failed read returns its result at
    // once, leaving charEntryEnabled as it was. Then charEntryEnabled follows kKeyboardCharEntry.
    // Returns the read's result, or 0 when the key state was not asked for.
    int32_t Read(uint8_t flags);
    // The key state part of Read alone (keys down now or pressed since the previous read), leaving
    // character entry as it is. Returns the read's result; a failed read leaves no key down.
    int32_t ReadKeys();
    // Stores `c` in the slot, replacing a character not yet taken.
    void PutTypedChar(uint8_t c);
    // The waiting character (the slot is then empty), or 0.
    uint8_t TakeTypedChar();
    // Unacquires and releases the device and empties the slot; harmless when repeated.
    void Release();
};
