#pragma once
// Test and tool controls of the headless graphics back end (library quorvik_graphics_headless):
// forced failures of set-up calls, the pixel layout, the depth formats offered, and the last
// presented frame. Nothing here exists in the SDL back end.

#include <cstdint>

#include "platform/graphics/graphics_call.h"
#include "platform/graphics/pixel_rect.h"
#include "platform/graphics/raster/rasterizer.h"

// Back to defaults: no forced failures, 5-6-5 pixels, both depth formats offered, no frame. The
// desktops a primary surface stands for are those of the headless display list
// (platform/display/headless/headless_displays.h: 1920 x 1080 for the primary unless a test
// replaces the list).
void HeadlessResetDisplay();
// `call` succeeds `successesFirst` more times, then fails `failures` times (-1: for ever).
void HeadlessFailCall(GraphicsCall call, int successesFirst = 0, int failures = 1);
// Colour surfaces created after this use `format`.
void HeadlessUsePixelFormat(raster::PixelFormat format);
// false: EnumZBufferFormats offers only the 16-bit depth format with a stencil part.
void HeadlessOfferPlainZBuffer(bool offer);

// true: clears and draws do nothing and presenting keeps the last picture, for frames nobody looks
// at (a long run of the game only to see where it ends). Reset turns drawing back on.
void HeadlessSkipDrawing(bool skip);

// The last presented picture (a copy owned by the back end; pixels nullptr before the first).
struct HeadlessFrame {
    const uint16_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;                 // bytes
    raster::PixelFormat format = raster::PixelFormat::Rgb565;
    PixelRect destination;         // where the game asked for it on the desktop
    bool fullScreen = false;       // the cooperative level at the time
    int displayIndex = 0;          // the display of the device that showed it
    uint32_t count = 0;            // frames presented since the reset
};
HeadlessFrame HeadlessLastFrame();
// Writes the last presented picture as an 8-bit RGB PNG; false without a frame or on a write error.
bool HeadlessWriteFramePng(const char* path);
