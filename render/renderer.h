#pragma once
// The single owner of the display: display device, 3D object, primary surface, back buffer,
// z-buffer and the render device every part of the game draws through. Created once at start-up
// by CreateRender from the choice in "Data/Setup.vlf", released once at shutdown. The frame is
// ClearScreen, BeginScene, drawing, EndScene, ShowFrame.

#include <cstdint>

#include "platform/graphics/graphics_result.h"
#include "platform/graphics/pixel_rect.h"
#include "platform/window/window_handle.h"

class DisplayDevice;
class Graphics3D;
class RenderDevice;
class Surface;
struct Matrix4;
struct PixelFormatDesc;

enum DeviceKind : uint8_t { Software = 0, Hardware = 1, HardwareTnL = 2 };

struct LayoutRect {
    float left = 0.0f, top = 0.0f, right = 640.0f, bottom = 480.0f;
};

struct Renderer {
    DisplayDevice* displayDevice = nullptr;
    Graphics3D* graphics3D = nullptr;
    Surface* primary = nullptr;
    Surface* backBuffer = nullptr;
    Surface* zBuffer = nullptr;
    RenderDevice* device = nullptr;
    uint8_t deviceKind = Software;   // Software puts every renderer surface in system memory
    uint8_t windowed = 0;            // 1: shown in the window's client area; 0: full screen
    PixelRect screenRect;            // where the picture lies on the desktop
    PixelRect clearRect;             // (0, 0, width, height): what ClearScreen clears
    LayoutRect layoutRect;           // the 640 x 480 reference screen of every 2D layout
};

// Codes CreateRender returns for the step that failed; 0 is success.
enum CreateRenderCode : int32_t {
    kRenderOk = 0,
    kRenderNoDisplay = 1,
    kRenderNo3D = 3,
    kRenderNoCooperativeLevel = 4,
    kRenderNoPrimary = 5,
    kRenderNoBackBuffer = 6,
    kRenderNoDepthFormats = 7,
    kRenderNoPlainDepthFormat = 8,
    kRenderNoZBuffer = 9,
    kRenderZBufferNotAttached = 10,
    kRenderNoClipper = 11,
    kRenderNoDevice = 12,
    kRenderNoViewport = 15,
    kRenderNoProjection = 19,
    kRenderNoDefaultStates = 22,
};

// Builds the display for `window` (whose client area fixes the picture size) step by step; 0, or
// the code of the step that failed. What was created before a failure stays for ReleaseRender.
int32_t CreateRender(WindowHandle window);
// Releases whatever exists, in the order z-buffer, device, back buffer, primary, 3D object, then
// restores the display mode and releases the display. Harmless after a failed set-up and when
// repeated. Returns 0.
int32_t ReleaseRender();
// Clears colour (grey 0x55555555) and depth (1.0) of ClearRect; the result is ignored.
void ClearScreen();
// Waits while the primary reports a blit in progress, then blits the back buffer to ScreenRect
// (window mode) or flips (full screen). A frame that cannot be shown is lost.
void ShowFrame();
// The client area's corner moved on the desktop (window messages carry 16-bit coordinates): the
// next window-mode blit goes there; the size never changes.
void MoveScreen(int16_t x, int16_t y);
// The renderer's default render and texture-stage states, set once after the device exists. Only
// the first (the ambient light) is checked: its result is returned.
GraphicsResult SetDefaultStates();
// The fixed projection: vertical field of view 1 radian, horizontal scale 0.75 of the vertical at
// every resolution, near plane at 1, no far plane.
Matrix4 RenderProjection();
// Depth-format enumeration callback: takes the first format that is depth only (no stencil part)
// into the PixelFormatDesc behind `context` and stops.
int32_t FindZBufferFormat(PixelFormatDesc* format, void* context);
