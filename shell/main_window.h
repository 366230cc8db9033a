#pragma once
// The game window and its procedure: the only way keys, typed characters, activation changes,
// moves and the window's destruction reach the game.

#include <cstdint>

#include "platform/window/window_class.h"
#include "platform/window/window_rect.h"

// Set by start-up to (0, 0, width, height) of the chosen resolution before CreateMainWindow.
extern WindowRect MainWindowRect;

// Registers the window class and creates MainWindow: a captioned window centred on the desktop,
// which the player may resize,
// (windowed 1) or a hidden borderless pop-up for the renderer to take over (windowed 0, which
// also hides the mouse cursor once). Any other value creates no window. Returns 0 only when the
// class could not be registered.
int CreateMainWindow(uint8_t windowed, InstanceHandle instance);

MessageResult MainWindowProcedure(WindowHandle window, uint32_t message, MessageWord wParam,
                                  MessageLong lParam);
