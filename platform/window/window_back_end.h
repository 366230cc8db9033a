#pragma once
// Between the common window code (queue, classes, dispatch) and a back end (SDL or headless).
// Each back end defines every BackEnd* function; the common code defines the rest, which the
// back ends call to turn their events into messages.

#include <cstdint>

#include "platform/window/window_message.h"
#include "platform/window/window_rect.h"

// --- Defined by the back end ---

// Makes the native window for a slot whose record is filled in (client area, style, title);
// false, with the reason on stderr, when it cannot.
bool WindowBackEndCreateWindow(int slot);
void WindowBackEndDestroyWindow(int slot);
void WindowBackEndShowWindow(int slot, bool show);
// Makes the window cover its display's desktop, or gives it back `windowedClient` of its record
// (whose fullScreen flag is already set); the client area follows as the window really changes.
void WindowBackEndSetFullScreen(int slot, bool fullScreen);
// The client area on the desktop, as the native window has it now.
bool WindowBackEndClientArea(int slot, WindowRect* client);
// Turns the events that arrived since the last call into messages.
void WindowBackEndPumpEvents();
// Waits until an event may have arrived; false when none ever can (the caller then gives up).
bool WindowBackEndWaitForEvents();
// Waits for an event at most `microseconds`.
void WindowBackEndWaitFor(uint32_t microseconds);
// Called when a look into the queue found nothing.
void WindowBackEndIdle();
bool WindowBackEndDesktopSize(int32_t* width, int32_t* height);
void WindowBackEndSetCursorVisible(bool visible);
void WindowBackEndShowMessageBox(int ownerSlot, const char* text, const char* caption, uint32_t type);
void WindowBackEndRelease();

// --- Defined by the common code, for the back ends ---

// Appends a message for the window in `slot` (-1: a program message); false when the queue is full.
bool QueueWindowMessage(int slot, uint32_t message, MessageWord wParam, MessageLong lParam);

// Appends a key press: kMsgKeyDown with its control character (ControlCharacterForKey) to type.
// A key press that types no control character and has neither Control nor Alt held may take
// printable text that arrives right after it (AttachTypedText). With Alt held and Control not, it
// is kMsgSysKeyDown and types nothing (Alt+Return is no Return for a text field).
bool QueueWindowKeyDown(int slot, uint32_t virtualKey, uint32_t modifiers, MessageLong lParam);

// Gives printable characters to the key press just queued, when it is still the newest message
// waiting and may take them; otherwise (or for what does not fit) they are queued as kMsgChar.
void AttachTypedText(int slot, const uint8_t* characters, int count);

// Makes `slot` the active window (-1: none), posting kMsgActivate to the window losing and the
// window gaining activation. Nothing happens when it already is.
void SetActiveWindowSlot(int slot, uint32_t howActivated);

// Whether a kMsgClose for the slot is waiting already.
bool WindowCloseWaiting(int slot);
