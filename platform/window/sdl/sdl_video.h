#pragma once
#include <cstdint>
// For the SDL back ends only: SDL's video started on first use, shared by the window, input and
// display back ends.

// Starts SDL video the first time; true while it runs. Without a video device (no DISPLAY) the
// reason is written once to stderr and every later call returns false at once.
bool SdlVideoReady();

// Forgets a failed start, so the next SdlVideoReady tries again. Video that started keeps running
// until the program ends: starting it a second time in one process fails now and then (the X
// connection is refused), so it is never stopped and started again.
void SdlVideoRelease();

// Mouse buttons pressed since the input back end last took the mouse (bit 0 left, 1 right, 2
// middle, 3 the fourth): a click made and let go between two reads still counts as one press.
void SdlLatchMouseButton(int sdlButton);
uint8_t SdlTakeLatchedMouseButtons();
