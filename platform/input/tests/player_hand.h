#pragma once
// A player's hand on one input back end, for the table of cases both back ends must agree on: the
// headless hand pushes HeadlessEvents; the SDL hand drives a private X server (Xvfb) through the
// XTest extension, so its input takes the real way through the X server and SDL.

#include <cstdint>

#include "platform/window/window_handle.h"

// Makes the back end ready for a window (the SDL hand starts its X server); false when it cannot
// (no Xvfb), and the test is skipped.
bool HandStart();
// After the window is shown: the pointer over it, ready to act.
void HandOver(WindowHandle window);
void HandMove(int32_t dx, int32_t dy);
void HandButton(bool down);
// A key of the US layout by its virtual key ('A'..'Z').
void HandKey(uint32_t virtualKey, bool down);
// Another window takes the focus; then the game's window takes it back (not by a click).
void HandFocusAway();
void HandFocusBack(WindowHandle window);
// Waits until everything the hand did has reached the program's side (not yet turned into
// messages: the next look into the queue does that).
void HandSettle();
void HandStop();
