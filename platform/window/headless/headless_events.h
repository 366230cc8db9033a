#pragma once
// The headless window system's script: a test (or a tool) pushes the events a player would cause,
// in order; the next look into the message queue (PeekWindowMessage, GetWindowMessage, or
// Deliver) turns every pushed event into its messages and device state at once, as a real window
// system turns what arrived since the last look. Keys become kMsgKeyDown / kMsgKeyUp carrying the
// characters a US keyboard types (TranslateWindowMessage then adds kMsgChar); focus changes become
// kMsgActivate and move the active window; mouse movement, wheel and buttons feed the headless
// input devices. Events naming no window go to the active window, else to the newest window.
// A window becomes active when ShowAppWindow shows it; one that is never shown (the full-screen
// window, which the renderer takes over) becomes active only when the script pushes focus.

#include <cstdint>

#include "platform/window/window_handle.h"

// Events the script holds before they are delivered; a push to a full script fails.
constexpr int kHeadlessScriptCapacity = 1024;

// Called each time a look into the queue finds nothing waiting: a program's loop is idle between
// frames. A driver running the real main loop on the virtual clock scripts input and advances time
// here.
using HeadlessIdleHandler = void (*)(void* context);

struct HeadlessEvents {
    // Empties the script, releases every held key and button, forgets pending mouse movement and
    // message boxes, and puts the desktop back to 1920 x 1080. Windows are the window system's:
    // ReleaseWindowSystem ends those.
    static void Reset();

    // A key pressed and released. Types what a US keyboard types with these modifiers (kModShift,
    // kModControl, kModAlt): letters, digits, punctuation, and the control characters of
    // ControlCharacterForKey (Escape 27, Control+S 19, ...). The modifiers' own keys count as
    // pressed in the keyboard's state, as they are on a real keyboard.
    static bool PushKey(uint32_t virtualKey, uint32_t modifiers = 0);
    static bool PushKeyDown(uint32_t virtualKey, uint32_t modifiers = 0);
    static bool PushKeyUp(uint32_t virtualKey);
    // Each byte typed by the key press that types it on a US keyboard ("\r" or "\n" is Return, "\b"
    // Backspace, "\t" Tab, "\x1b" Escape); a byte no key types comes as a lone kMsgChar.
    static bool PushText(const char* text);
    // A character with no key press, as an input method delivers it.
    static bool PushChar(uint8_t character);

    // Mouse movement in device counts (x right, y down), wheel in its units, buttons 0..3
    // (left, right, middle, fourth).
    static bool PushMouseMove(int32_t dx, int32_t dy);
    static bool PushMouseWheel(int32_t dz);
    static bool PushMouseButton(int button, bool down);

    // A gamepad (the game-controller layout) plugged in (true) or pulled out. While none is plugged
    // in, button and axis events change nothing. Buttons by GamepadButton: a press while a window
    // is active is also a key press of GamepadButtonKey to it, as the SDL twin reports it. Axes by
    // GamepadAxis, with the layout's values.
    static bool PushPadPlugged(bool plugged);
    static bool PushPadButton(int button, bool down);
    static bool PushPadAxis(int axis, int32_t value);

    // The window gains (kActivateActive, kActivateClick) or loses (kActivateInactive) activation.
    static bool PushFocus(uint32_t state, WindowHandle window = nullptr);
    // The window is moved so that its client area's corner is at (x, y) on the desktop.
    static bool PushMove(int32_t x, int32_t y, WindowHandle window = nullptr);
    // The close box is pressed.
    static bool PushClose(WindowHandle window = nullptr);

    // The idle handler (nullptr: none); Reset removes it.
    static void SetIdleHandler(HeadlessIdleHandler handler, void* context);

    // Events pushed and not yet delivered.
    static int Pending();
    // Delivers every pushed event now.
    static void Deliver();

    static void SetDesktopSize(int32_t width, int32_t height);
    static bool CursorVisible();
    static int MessageBoxCount();
    static const char* LastMessageBoxCaption();  // "" before any
    static const char* LastMessageBoxText();

    // For the headless input devices: the movement delivered since the last take, then zeroed.
    static void TakeMouseMotion(int32_t* dx, int32_t* dy, int32_t* dz);
    // The button bytes: 0x80 while down, else 0.
    static void MouseButtons(uint8_t buttons[4]);
    // The button bytes as a read takes them: 0x80 for a button down now or pressed since the last
    // take (a click made and let go between two reads still counts once), then the presses are
    // forgotten. The same as the SDL back end keeps them.
    static void TakeMouseButtons(uint8_t buttons[4]);
    static bool KeyHeld(uint32_t virtualKey);
    // 0x80 for each virtual key down now or pressed since the last take; the presses are then
    // forgotten. Return pressed with kModAlt is the full-screen switch, never a Return: it counts
    // neither as pressed nor as held until it is let go, whenever Alt is let go (as the SDL twin).
    static void TakeKeys(uint8_t down[256]);
    // The pad: plugged in or not, its axes (by GamepadAxis), and its buttons (bit per GamepadButton)
    // down now or pressed since the last take; the presses are then forgotten.
    static void TakePad(bool* plugged, int16_t axes[3], uint32_t* buttons);
};
