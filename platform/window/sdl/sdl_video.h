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

// Called from Xlib's error handler when a request failed because the X resource `resource` no
// longer exists (another client destroyed it): a window of ours that went so is closed at the next
// look into the queue. True when it was one of ours. Must not call Xlib.
bool SdlXResourceGone(unsigned long resource);
// True while the window back end itself asks the X server whether a window still exists; any other
// request that finds our window gone may be the GL driver's, in the middle of drawing on it.
bool SdlProbingWindow();

// Mouse buttons pressed since the input back end last took the mouse (bit 0 left, 1 right, 2
// middle, 3 the fourth): a click made and let go between two reads still counts as one press.
void SdlLatchMouseButton(int sdlButton);
uint8_t SdlTakeLatchedMouseButtons();

// Keys pressed since the input back end last took them, by SDL scan code (a key tapped between two
// reads still counts once). A first press that is the full-screen switch (Return with Alt held) is
// not latched, and SdlKeyIsSwitch is true for its key until it is let go (SdlKeyReleased), whatever
// becomes of Alt meanwhile, so that no read in between sees a Return.
void SdlLatchKey(int scancode, bool fullScreenSwitch, bool repeat);
void SdlKeyReleased(int scancode);
bool SdlKeyIsSwitch(int scancode);
// Copies the latched keys (true for each) into `pressed` (`count` scan codes) and forgets them.
void SdlTakeLatchedKeys(bool* pressed, int count);

// The gamepads (SDL's game-controller layout), opened as SDL reports them plugged in: those present
// when watching starts and those plugged in later. SdlStartGamepads starts SDL's game-controller
// service once (a failure is written to stderr; false then).
bool SdlStartGamepads();
void SdlGamepadAdded(int deviceIndex);
void SdlGamepadRemoved(int instanceId);
// A button (GamepadButton) pressed while a window of the program was active.
void SdlLatchGamepadButton(int button);
// The pads merged: the stick pushed furthest, the trigger pulled furthest, each button held by any
// pad or latched since the last take (bit per GamepadButton), and how many pads are open. Forgets
// the latched presses.
void SdlTakeGamepads(int16_t* leftX, int16_t* leftY, int16_t* rightTrigger, uint32_t* buttons, int* connected);
// Closes every pad (the window system ends).
void SdlCloseGamepads();
