#pragma once
// For the SDL back ends only: SDL's video started on first use, shared by the window, input and
// display back ends.

// Starts SDL video the first time; true while it runs. Without a video device (no DISPLAY) the
// reason is written once to stderr and every later call returns false at once.
bool SdlVideoReady();

// Stops SDL video if it was started (the next SdlVideoReady starts it again).
void SdlVideoRelease();
