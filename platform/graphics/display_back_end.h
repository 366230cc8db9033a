#pragma once
// What the common device code asks of the presentation back end. Implemented twice, chosen at
// link time: sdl/display_back_end.cpp (the game window) and headless/display_back_end.cpp (frames
// kept in memory for tests and tools).

#include <cstdint>

#include "platform/graphics/graphics_call.h"
#include "platform/graphics/graphics_result.h"
#include "platform/graphics/pixel_rect.h"
#include "platform/graphics/raster/rasterizer.h"
#include "platform/window/window_handle.h"

// True when this call is to fail now (headless tests force failures; the SDL back end never).
bool GraphicsBackEndCallFails(GraphicsCall call);
// The 16-bit layout of every colour surface (5-6-5 unless a test picks 5-5-5).
raster::PixelFormat GraphicsBackEndPixelFormat();
// Whether EnumZBufferFormats offers the plain 16-bit depth format after the one with stencil.
bool GraphicsBackEndOffersPlainZBuffer();
// The desktop size of display `displayIndex` (FindDisplayIndex's numbering), which a primary
// surface stands for before any display mode is set; 640 x 480 when that display is not there.
void GraphicsBackEndDesktopSize(int displayIndex, uint32_t* width, uint32_t* height);
// Window mode shows the picture in the window's client area; full screen puts the window on
// display `displayIndex` and makes it cover that desktop (SetAppWindowFullScreen: no real mode
// change) until the mode is restored. Either way the picture is scaled to the largest area of its
// shape that the window holds, with black bars. Showing the window is the caller's (ShowAppWindow).
GraphicsResult GraphicsBackEndSetCooperativeLevel(WindowHandle window, bool fullScreen, int displayIndex);
// Records the picture size of a full-screen mode; the desktop keeps its own mode.
void GraphicsBackEndSetDisplayMode(uint32_t width, uint32_t height);
void GraphicsBackEndRestoreDisplayMode();
// Shows a finished picture (the back buffer) in `window`. `destination` is where the game asked
// for it on the desktop (window mode) or the whole mode (full screen).
void GraphicsBackEndPresent(WindowHandle window, const uint16_t* pixels, int width, int height, int pitch,
                    raster::PixelFormat format, const PixelRect& destination);
// True while no picture is wanted: the device skips clearing and drawing (every call still checks
// its arguments and succeeds as before), so tools can run frames nobody looks at cheaply. The SDL
// back end always draws.
bool GraphicsBackEndSkipsDrawing();
// The display device is gone: free whatever presenting holds.
void GraphicsBackEndRelease();
