#pragma once
// For the other SDL back ends only: the SDL window behind a window handle (nullptr for none).
// Implemented by the SDL window back end.

#include "platform/window/window_handle.h"

struct SDL_Window;
SDL_Window* SdlWindowOf(WindowHandle window);

// Called with an SDL window just before it is destroyed, so that a back end holding something made
// on it (the presenter's renderer, which must go before its window) can let go first. One
// listener; nullptr for none.
using SdlWindowListener = void (*)(SDL_Window* window);
void SetSdlWindowGoingAway(SdlWindowListener listener);

// After SDL made the native window of `window` anew (creating a renderer that needs another kind of
// window does): a window covering its display is placed over it again where no window manager
// would do it.
void SdlWindowRemade(WindowHandle window);

// Whether another X client destroyed the window's native window (asked of the X server each time,
// one round trip, until it is found gone): nothing may be drawn on it any more, and what SDL made
// on it (a renderer) is only forgotten, never destroyed. The window closes at the next look into
// the queue.
bool SdlWindowLost(SDL_Window* window);
