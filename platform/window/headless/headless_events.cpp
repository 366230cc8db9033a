/*
 * Stands in for a real window system by replaying scripted input. The Push functions check an
 * event and store it in a fixed ring; Deliver, which WindowBackEndPumpEvents also calls, takes
 * events out oldest first, and DeliverOne turns them into window messages, activation changes or
 * device state. That device state sits in file-wide variables until the Take functions read it,
 * with presses kept apart from what is held so that a tap delivered whole in one pass is still
 * seen once. The WindowBackEnd functions at the end answer the common window code from the same
 * variables. Nothing is locked, so pushing, delivering and taking belong on one thread.
 */
#include "platform/window/headless/headless_events.h"

#include <cstdio>
#include <cstring>

#include "platform/window/gamepad_layout.h"
#include "platform/window/native_window.h"
#include "platform/window/virtual_key.h"
#include "platform/window/window.h"
#include "platform/window/window_back_end.h"

namespace {
enum class Kind : uint8_t { KeyDown, KeyUp, Char, MouseMove, Wheel, Button, Focus, Move, Close, PadPlug, PadButton, PadAxis };

// One record serves every kind, so the meaning of the fields depends on kind: x holds the wheel
// step, the axis value, or 1 and 0 for a button down and up, while code holds the button or axis
// index.
struct ScriptEvent {
    Kind kind = Kind::Char;
    WindowHandle window = nullptr;
    uint32_t code = 0;       // virtual key, character, button, activation state
    uint32_t modifiers = 0;
    uint8_t typed = 0;       // the printable character a key press types, 0 for none
    int32_t x = 0, y = 0;
};

// A ring: gScriptHead is the oldest event and the next free place is gScriptCount further on,
// modulo the capacity. With head 1020 and 10 events waiting, the next push lands in (1020 + 10) %
// 1024 = 6.
ScriptEvent gScript[kHeadlessScriptCapacity];
int gScriptHead = 0;
int gScriptCount = 0;
bool gKeysHeld[256] = {};
bool gKeysPressed[256] = {};  // pressed since the last take
bool gKeysSwitching[256] = {};  // Return pressed with Alt: the full-screen switch until let go
bool gPadPlugged = false;
int16_t gPadAxes[kPadAxisCount] = {};
uint32_t gPadHeld = 0, gPadPressed = 0;
uint8_t gButtons[4] = {};
uint8_t gPressedSinceTake[4] = {};  // 0x80 for each button pressed since the last take
int32_t gMotionX = 0, gMotionY = 0, gMotionZ = 0;
int32_t gDesktopWidth = 1920, gDesktopHeight = 1080;
bool gCursorVisible = true;
int gMessageBoxCount = 0;
char gBoxCaption[256] = {};
char gBoxText[1024] = {};

// A full script refuses the new event and keeps the old ones, so what was pushed first is never
// overwritten.
bool Push(const ScriptEvent& event) {
    if (gScriptCount == kHeadlessScriptCapacity) return false;
    gScript[(gScriptHead + gScriptCount) % kHeadlessScriptCapacity] = event;
    ++gScriptCount;
    return true;
}

// The US layout: what a key types with or without Shift (0: nothing printable).
struct KeyCharacters { uint32_t key; char plain, shifted; };
constexpr KeyCharacters kPunctuation[] = {
    {kKeySpace, ' ', ' '},         {kKeySemicolon, ';', ':'},     {kKeyEquals, '=', '+'},
    {kKeyComma, ',', '<'},         {kKeyMinus, '-', '_'},         {kKeyPeriod, '.', '>'},
    {kKeySlash, '/', '?'},         {kKeyGrave, '`', '~'},         {kKeyLeftBracket, '[', '{'},
    {kKeyBackslash, '\\', '|'},    {kKeyRightBracket, ']', '}'},  {kKeyApostrophe, '\'', '"'},
    {kKeyMultiply, '*', '*'},      {kKeyAdd, '+', '+'},           {kKeySubtract, '-', '-'},
    {kKeyDecimal, '.', '.'},       {kKeyDivide, '/', '/'},
};
// Indexed by the digit, starting at 0: Shift+0 types ')' and Shift+2 types '@'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

uint8_t PrintableFor(uint32_t key, uint32_t modifiers) {
    // With Control or Alt held a key types nothing printable, so the event carries no text of its
    // own.
    if (modifiers & (kModControl | kModAlt)) return 0;
    const bool shift = (modifiers & kModShift) != 0;
    // Letter key codes are the capital letters, so without Shift the code is moved to lower case:
    // 'C' is 67, and 67 - 65 + 97 = 99, which is 'c'.
    if (key >= 'A' && key <= 'Z') return static_cast<uint8_t>(shift ? key : key - 'A' + 'a');
    if (key >= '0' && key <= '9') return static_cast<uint8_t>(shift ? kShiftedDigits[key - '0'] : key);
    if (key >= kKeyNumpad0 && key <= kKeyNumpad0 + 9) return static_cast<uint8_t>('0' + key - kKeyNumpad0);
    for (const KeyCharacters& row : kPunctuation) {
        if (row.key == key) return static_cast<uint8_t>(shift ? row.shifted : row.plain);
    }
    return 0;
}

// The key and modifiers that type a byte on a US keyboard; false when none does.
bool KeyFor(uint8_t c, uint32_t* key, uint32_t* modifiers) {
    *modifiers = 0;
    if (c == '\r' || c == '\n') { *key = kKeyReturn; return true; }
    if (c == '\b') { *key = kKeyBack; return true; }
    if (c == '\t') { *key = kKeyTab; return true; }
    if (c == 27) { *key = kKeyEscape; return true; }
    if (c >= 'a' && c <= 'z') { *key = c - 'a' + 'A'; return true; }
    if (c >= 'A' && c <= 'Z') { *key = c; *modifiers = kModShift; return true; }
    if (c >= '0' && c <= '9') { *key = c; return true; }
    // Runs before the punctuation table so that '*' (index 8) becomes Shift+8 and not the keypad's
    // multiply key. Stopping at 10 keeps the string's terminator out of the search, so a zero byte
    // matches no digit.
    for (int d = 0; d < 10; ++d) {
        if (kShiftedDigits[d] == c) { *key = '0' + d; *modifiers = kModShift; return true; }
    }
    // Letters' and digits' keys come first; the punctuation rows before the keypad ones.
    for (const KeyCharacters& row : kPunctuation) {
        if (row.plain == c) { *key = row.key; return true; }
        if (row.shifted == c) { *key = row.key; *modifiers = kModShift; return true; }
    }
    return false;
}

// The slot an event goes to: its own window when still live, else the active one, else the newest.
int TargetSlot(WindowHandle window) {
    // A named window that is no longer live gives -1 here, and its event is not passed on to
    // another window.
    if (window) return WindowSlotOf(window);
    const int active = WindowSlotOf(GetActiveAppWindow());
    if (active >= 0) return active;
    // With no active window, the live window in the highest slot is taken.
    for (int i = kMaxWindows - 1; i >= 0; --i) {
        if (WindowInSlot(i).alive) return i;
    }
    return -1;
}

// Key state is updated before the target window is looked up, so the keyboard tables stay right
// even when there is no window to receive a message.
void DeliverOne(const ScriptEvent& event) {
    switch (event.kind) {
        case Kind::KeyDown: {
            // Read before the held flag is set: a second key-down with no key-up between them is
            // an auto-repeat.
            const bool repeat = gKeysHeld[event.code & 0xFF];
            gKeysHeld[event.code & 0xFF] = true;
            // Decided on the first press only. A repeat keeps the earlier answer, so Return held
            // on after Alt is let go does not turn into an ordinary Return.
            if (!repeat) gKeysSwitching[event.code & 0xFF] = event.code == kKeyReturn && (event.modifiers & kModAlt);
            if (!gKeysSwitching[event.code & 0xFF]) gKeysPressed[event.code & 0xFF] = true;
            // The modifiers were pressed for it, as on a real keyboard (where they are keys too).
            if (event.modifiers & kModShift) gKeysPressed[kKeyShift] = true;
            if (event.modifiers & kModControl) gKeysPressed[kKeyControl] = true;
            if (event.modifiers & kModAlt) gKeysPressed[kKeyAlt] = true;
            const int slot = TargetSlot(event.window);
            if (slot < 0) return;
            // The last argument follows the Win32 key message layout: a repeat count of 1, plus
            // bit 30 when the key was already down, which makes 0x40000001 for a repeat.
            QueueWindowKeyDown(slot, event.code, event.modifiers, repeat ? (1 | (1 << 30)) : 1);
            if (event.typed) AttachTypedText(slot, &event.typed, 1);
            return;
        }
        case Kind::KeyUp: {
            gKeysHeld[event.code & 0xFF] = false;
            gKeysSwitching[event.code & 0xFF] = false;
            const int slot = TargetSlot(event.window);
            // Bits 31 and 30 are set beside a repeat count of 1: the key was down and is now being
            // released.
            if (slot >= 0) QueueWindowMessage(slot, kMsgKeyUp, event.code, static_cast<MessageLong>(0xC0000001u));
            return;
        }
        case Kind::Char: {
            const int slot = TargetSlot(event.window);
            if (slot >= 0) QueueWindowMessage(slot, kMsgChar, event.code, 1);
            return;
        }
        case Kind::MouseMove:
            // Movement adds up until it is taken: moves of (3, -1) and (4, 2) in one pass are read
            // as (7, 1).
            gMotionX += event.x;
            gMotionY += event.y;
            return;
        case Kind::Wheel:
            gMotionZ += event.x;
            return;
        case Kind::Button:
            gButtons[event.code] = event.x ? 0x80 : 0;
            // The release does not clear this mark, so a click whose down and up arrive in the
            // same pass still shows in the next TakeMouseButtons.
            if (event.x) gPressedSinceTake[event.code] = 0x80;
            return;
        case Kind::Focus: {
            const int slot = TargetSlot(event.window);
            if (slot < 0) return;
            if (event.code == kActivateInactive) {
                // Losing activation matters only to the window that has it; for another window the
                // event changes nothing. Slot -1 leaves no window active.
                if (GetActiveAppWindow() == HandleOfSlot(slot)) SetActiveWindowSlot(-1, kActivateInactive);
            } else {
                SetActiveWindowSlot(slot, event.code);
            }
            return;
        }
        case Kind::Move: {
            const int slot = TargetSlot(event.window);
            if (slot < 0) return;
            WindowRect& client = WindowInSlot(slot).client;
            const int32_t width = client.Width(), height = client.Height();
            // The size is read first because client refers to the window's own rectangle. A client
            // area of (100, 100, 740, 580) moved to (10, 20) becomes (10, 20, 650, 500), still 640
            // x 480.
            client = WindowRect{event.x, event.y, event.x + width, event.y + height};
            QueueWindowMessage(slot, kMsgMove, 0, PackWords(event.x, event.y));
            return;
        }
        case Kind::Close: {
            const int slot = TargetSlot(event.window);
            if (slot >= 0) QueueWindowMessage(slot, kMsgClose, 0, 0);
            return;
        }
        case Kind::PadPlug:
            gPadPlugged = event.code != 0;
            // Pulling the pad out also drops presses not yet taken, so no button or stick stays
            // stuck when a pad is plugged in again.
            if (!gPadPlugged) {
                std::memset(gPadAxes, 0, sizeof gPadAxes);
                gPadHeld = gPadPressed = 0;
            }
            return;
        case Kind::PadAxis:
            if (gPadPlugged) gPadAxes[event.code] = static_cast<int16_t>(event.x);
            return;
        case Kind::PadButton: {
            if (!gPadPlugged) return;
            const uint32_t bit = 1u << event.code;
            // Done before the active window is checked, so that a release clears its bit even when
            // no window is active.
            gPadHeld = event.x ? gPadHeld | bit : gPadHeld & ~bit;
            // Like the SDL twin: a pad's presses go to the active window and count only while there is one.
            const int slot = WindowSlotOf(GetActiveAppWindow());
            const uint32_t key = GamepadButtonKey(static_cast<int>(event.code));
            if (slot < 0) return;
            if (event.x) {
                gPadPressed |= bit;
                // A key of 0 means the button has no matching key; it then shows only in the pad
                // state.
                if (key) QueueWindowKeyDown(slot, key, 0, 1);
            } else if (key) {
                QueueWindowMessage(slot, kMsgKeyUp, key, static_cast<MessageLong>(0xC0000001u));
            }
            return;
        }
    }
}
}  // namespace

namespace {
HeadlessIdleHandler gIdleHandler = nullptr;
void* gIdleContext = nullptr;
}  // namespace

// The cursor's visibility is not touched here; WindowBackEndRelease sets that back.
void HeadlessEvents::Reset() {
    gScriptHead = 0;
    gScriptCount = 0;
    std::memset(gKeysHeld, 0, sizeof gKeysHeld);
    std::memset(gKeysPressed, 0, sizeof gKeysPressed);
    std::memset(gKeysSwitching, 0, sizeof gKeysSwitching);
    gPadPlugged = false;
    std::memset(gPadAxes, 0, sizeof gPadAxes);
    gPadHeld = gPadPressed = 0;
    std::memset(gButtons, 0, sizeof gButtons);
    std::memset(gPressedSinceTake, 0, sizeof gPressedSinceTake);
    gMotionX = gMotionY = gMotionZ = 0;
    gDesktopWidth = 1920;
    gDesktopHeight = 1080;
    gMessageBoxCount = 0;
    gBoxCaption[0] = gBoxText[0] = '\0';
    gIdleHandler = nullptr;
    gIdleContext = nullptr;
}

void HeadlessEvents::SetIdleHandler(HeadlessIdleHandler handler, void* context) {
    gIdleHandler = handler;
    gIdleContext = context;
}

bool HeadlessEvents::PushKeyDown(uint32_t virtualKey, uint32_t modifiers) {
    // The limits match the 256-entry key tables, which DeliverOne indexes with this code.
    if (virtualKey == 0 || virtualKey > 255) return false;
    ScriptEvent event;
    event.kind = Kind::KeyDown;
    event.code = virtualKey;
    event.modifiers = modifiers;
    event.typed = PrintableFor(virtualKey, modifiers);
    return Push(event);
}

bool HeadlessEvents::PushKeyUp(uint32_t virtualKey) {
    if (virtualKey == 0 || virtualKey > 255) return false;
    ScriptEvent event;
    event.kind = Kind::KeyUp;
    event.code = virtualKey;
    return Push(event);
}

bool HeadlessEvents::PushKey(uint32_t virtualKey, uint32_t modifiers) {
    // Room for both halves is checked first, so a nearly full script cannot take the press and
    // refuse the release. With 1023 events waiting, 1023 + 2 exceeds 1024 and nothing is pushed.
    if (gScriptCount + 2 > kHeadlessScriptCapacity) return false;
    return PushKeyDown(virtualKey, modifiers) && PushKeyUp(virtualKey);
}

// Stops at the first byte that does not fit; the bytes before it stay in the script. An empty
// string succeeds and pushes nothing. A byte typed by a key takes two places, a lone character
// one.
bool HeadlessEvents::PushText(const char* text) {
    if (!text) return false;
    for (const char* p = text; *p; ++p) {
        const uint8_t c = static_cast<uint8_t>(*p);
        uint32_t key = 0, modifiers = 0;
        const bool ok = KeyFor(c, &key, &modifiers) ? PushKey(key, modifiers) : PushChar(c);
        if (!ok) return false;
    }
    return true;
}

bool HeadlessEvents::PushChar(uint8_t character) {
    ScriptEvent event;
    event.kind = Kind::Char;
    event.code = character;
    return Push(event);
}

bool HeadlessEvents::PushMouseMove(int32_t dx, int32_t dy) {
    ScriptEvent event;
    event.kind = Kind::MouseMove;
    event.x = dx;
    event.y = dy;
    return Push(event);
}

bool HeadlessEvents::PushMouseWheel(int32_t dz) {
    ScriptEvent event;
    event.kind = Kind::Wheel;
    event.x = dz;
    return Push(event);
}

bool HeadlessEvents::PushMouseButton(int button, bool down) {
    if (button < 0 || button > 3) return false;
    ScriptEvent event;
    event.kind = Kind::Button;
    event.code = static_cast<uint32_t>(button);
    event.x = down ? 1 : 0;
    return Push(event);
}

bool HeadlessEvents::PushPadPlugged(bool plugged) {
    ScriptEvent event;
    event.kind = Kind::PadPlug;
    event.code = plugged ? 1 : 0;
    return Push(event);
}

bool HeadlessEvents::PushPadButton(int button, bool down) {
    if (button < 0 || button >= kPadButtonCount) return false;
    ScriptEvent event;
    event.kind = Kind::PadButton;
    event.code = static_cast<uint32_t>(button);
    event.x = down ? 1 : 0;
    return Push(event);
}

bool HeadlessEvents::PushPadAxis(int axis, int32_t value) {
    // The range is that of int16_t, to which DeliverOne narrows the value.
    if (axis < 0 || axis >= kPadAxisCount || value < -32768 || value > 32767) return false;
    // The trigger rests at 0 and moves one way only, unlike a stick axis.
    if (axis == kPadAxisRightTrigger && value < 0) return false;
    ScriptEvent event;
    event.kind = Kind::PadAxis;
    event.code = static_cast<uint32_t>(axis);
    event.x = value;
    return Push(event);
}

bool HeadlessEvents::PushFocus(uint32_t state, WindowHandle window) {
    if (state > kActivateClick) return false;
    ScriptEvent event;
    event.kind = Kind::Focus;
    event.code = state;
    event.window = window;
    return Push(event);
}

bool HeadlessEvents::PushMove(int32_t x, int32_t y, WindowHandle window) {
    ScriptEvent event;
    event.kind = Kind::Move;
    event.x = x;
    event.y = y;
    event.window = window;
    return Push(event);
}

bool HeadlessEvents::PushClose(WindowHandle window) {
    ScriptEvent event;
    event.kind = Kind::Close;
    event.window = window;
    return Push(event);
}

int HeadlessEvents::Pending() { return gScriptCount; }

void HeadlessEvents::Deliver() {
    while (gScriptCount > 0) {
        // Copied out and removed before delivery, so the ring is already consistent while
        // DeliverOne runs, and an event pushed meanwhile is delivered by this same loop.
        const ScriptEvent event = gScript[gScriptHead];
        gScriptHead = (gScriptHead + 1) % kHeadlessScriptCapacity;
        --gScriptCount;
        DeliverOne(event);
    }
}

// Windows already covering the desktop keep their size; the new one is used by the next switch to
// full screen and the next size query.
void HeadlessEvents::SetDesktopSize(int32_t width, int32_t height) {
    gDesktopWidth = width;
    gDesktopHeight = height;
}

bool HeadlessEvents::CursorVisible() { return gCursorVisible; }
int HeadlessEvents::MessageBoxCount() { return gMessageBoxCount; }
// Points into a fixed buffer that the next message box or Reset overwrites; copy the text to keep
// it.
const char* HeadlessEvents::LastMessageBoxCaption() { return gBoxCaption; }
const char* HeadlessEvents::LastMessageBoxText() { return gBoxText; }

// A null pointer skips that axis, but its movement is still zeroed with the rest.
void HeadlessEvents::TakeMouseMotion(int32_t* dx, int32_t* dy, int32_t* dz) {
    if (dx) *dx = gMotionX;
    if (dy) *dy = gMotionY;
    if (dz) *dz = gMotionZ;
    gMotionX = gMotionY = gMotionZ = 0;
}

// Leaves the press marks alone, so a look here takes nothing from TakeMouseButtons. The size comes
// from gButtons because the array parameter is really a pointer.
void HeadlessEvents::MouseButtons(uint8_t buttons[4]) { std::memcpy(buttons, gButtons, sizeof gButtons); }

void HeadlessEvents::TakeMouseButtons(uint8_t buttons[4]) {
    for (int i = 0; i < 4; ++i) buttons[i] = gButtons[i] | gPressedSinceTake[i];
    std::memset(gPressedSinceTake, 0, sizeof gPressedSinceTake);
}

// Reads the raw held table, so unlike TakeKeys it also reports a Return that is held as the
// full-screen switch.
bool HeadlessEvents::KeyHeld(uint32_t virtualKey) { return virtualKey < 256 && gKeysHeld[virtualKey]; }

void HeadlessEvents::TakeKeys(uint8_t down[256]) {
    // A modifier that came only with a key press is marked pressed but not held, so it shows in
    // one take and is gone in the next.
    for (int i = 0; i < 256; ++i) down[i] = !gKeysSwitching[i] && (gKeysHeld[i] || gKeysPressed[i]) ? 0x80 : 0;
    std::memset(gKeysPressed, 0, sizeof gKeysPressed);
}

void HeadlessEvents::TakePad(bool* plugged, int16_t axes[3], uint32_t* buttons) {
    *plugged = gPadPlugged;
    // Axes are positions, not events: they are copied and stay as they are, while the button
    // presses below are used up.
    for (int i = 0; i < kPadAxisCount; ++i) axes[i] = gPadAxes[i];
    *buttons = gPadHeld | gPadPressed;
    gPadPressed = 0;
}

// --- The headless back end of the window system ---

bool WindowBackEndCreateWindow(int /*slot*/) { return true; }
void WindowBackEndDestroyWindow(int /*slot*/) {}
void WindowBackEndShowWindow(int /*slot*/, bool /*show*/) {}

// As a window manager does: full screen covers the desktop from its corner; leaving gives the old
// client area back. A corner that changes is a move, as the SDL twin reports it.
void WindowBackEndSetFullScreen(int slot, bool fullScreen) {
    NativeWindow& window = WindowInSlot(slot);
    const WindowRect before = window.client;
    // Only reads windowedClient, so the caller must have stored the old area there before full
    // screen begins.
    window.client = fullScreen ? WindowRect{0, 0, gDesktopWidth, gDesktopHeight} : window.windowedClient;
    // Only the corner counts: a window already at (0, 0) gets no kMsgMove, though its size
    // changes.
    if (window.client.left != before.left || window.client.top != before.top) {
        QueueWindowMessage(slot, kMsgMove, 0, PackWords(window.client.left, window.client.top));
    }
}

bool WindowBackEndClientArea(int slot, WindowRect* client) {
    *client = WindowInSlot(slot).client;
    return true;
}

void WindowBackEndPumpEvents() { HeadlessEvents::Deliver(); }
// Does not block, since nothing but a push can add an event; it only tells whether some are
// waiting.
bool WindowBackEndWaitForEvents() { return gScriptCount > 0; }
void SetDisplayLostHandler(DisplayLostHandler) {}

// No real time passes: the requested duration is ignored and the idle handler, if set, gets its
// chance to push input or move a virtual clock on.
void WindowBackEndWaitFor(uint32_t /*microseconds*/) {
    if (gIdleHandler) gIdleHandler(gIdleContext);
}

void WindowBackEndIdle() {
    if (gIdleHandler) gIdleHandler(gIdleContext);
}

bool WindowBackEndDesktopSize(int32_t* width, int32_t* height) {
    *width = gDesktopWidth;
    *height = gDesktopHeight;
    // A width or height of zero or less, set through SetDesktopSize, makes the query report
    // failure, though both outputs are still written.
    return gDesktopWidth > 0 && gDesktopHeight > 0;
}

void WindowBackEndSetCursorVisible(bool visible) { gCursorVisible = visible; }

void WindowBackEndShowMessageBox(int /*ownerSlot*/, const char* text, const char* caption, uint32_t /*type*/) {
    // Returns at once instead of waiting for a player. The copies are cut to 255 and 1023
    // characters and are always terminated.
    ++gMessageBoxCount;
    std::snprintf(gBoxCaption, sizeof gBoxCaption, "%s", caption);
    std::snprintf(gBoxText, sizeof gBoxText, "%s", text);
}

void WindowBackEndRelease() { gCursorVisible = true; }
