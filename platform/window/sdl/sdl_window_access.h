#pragma once
// For the other SDL back ends only: the SDL window behind a window handle (nullptr for none).
// Implemented by the SDL window back end.

#include "platform/window/window_handle.h"

struct SDL_Window;
SDL_Window* SdlWindowOf(WindowHandle window);
