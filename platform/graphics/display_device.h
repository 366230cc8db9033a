#pragma once
// The display device of one display: cooperative level, display mode, and the factory of
// surfaces and clippers; its Graphics3D creates render devices and vertex buffers. Which displays
// exist, with their modes and device types, is the display enumeration's to say
// (platform/display/display_driver.h); this device only opens one of them by its GUID. Counted
// references (QueryGraphics3D adds one). When the last reference goes, every surface, clipper,
// device and vertex buffer it created and that is still alive is freed with it; pointers to them
// are dead from then on.

#include <cstdint>

#include "platform/graphics/clipper.h"
#include "platform/graphics/device_child.h"
#include "platform/graphics/graphics_3d.h"
#include "platform/graphics/graphics_result.h"
#include "platform/graphics/raster/rasterizer.h"
#include "platform/graphics/render_device.h"
#include "platform/graphics/surface.h"
#include "platform/graphics/surface_desc.h"
#include "platform/graphics/vertex_buffer.h"
#include "platform/guid.h"
#include "platform/window/window_handle.h"

class DisplayDevice {
public:
    DisplayDevice() { graphics3D_.display_ = this; }
    DisplayDevice(const DisplayDevice&) = delete;
    DisplayDevice& operator=(const DisplayDevice&) = delete;

    uint32_t AddRef();
    uint32_t Release();

    // The 3D side of this display; adds a reference.
    GraphicsResult QueryGraphics3D(Graphics3D** out);
    // kCoopNormal (window mode; `window` may be nullptr for off-screen work) or kCoopExclusive |
    // kCoopFullScreen (full screen; needs a window). Other combinations: kInvalidParams.
    // Full screen takes the window over on this device's display and shows it with kShowNormal:
    // the game creates its window hidden and nothing else would ever show it, so this also makes
    // it the active window (kMsgActivate reaches its procedure).
    GraphicsResult SetCooperativeLevel(WindowHandle window, uint32_t flags);
    // Full screen only (kNoExclusiveMode otherwise): records the picture size of the mode; 16 bits
    // per pixel only. The desktop keeps its real mode; presenting scales the picture to it.
    GraphicsResult SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t refreshRate,
                                  uint32_t flags);
    GraphicsResult RestoreDisplayMode();
    // Creates a surface from `desc` (size sizeof(SurfaceDesc), kDescCaps required):
    //  - primary (kCapsPrimarySurface): window mode, the screen itself, without pixels; with
    //    kCapsFlip | kCapsComplex and kDescBackBufferCount 1 in full screen, a flipping primary of
    //    the mode's size with one back buffer (kCapsBackBuffer | kCaps3DDevice);
    //  - off-screen (kCapsOffscreenPlain), texture (kCapsTexture) or z-buffer (kCapsZBuffer, 16-bit
    //    depth format): kDescWidth and kDescHeight needed, each 1 to 4096.
    // Colour surfaces take the display's 16-bit format (or a 16-bit RGB format given in the
    // description that matches 5-6-5 or 5-5-5). A source colour key in the description is set.
    // New pixels are zero.
    GraphicsResult CreateSurface(SurfaceDesc* desc, Surface** out);
    // `flags` must be 0.
    GraphicsResult CreateClipper(uint32_t flags, Clipper** out);

    // Rasterises the recorded draws of every device of this display (before pixels are touched).
    void FlushDrawing();

    // For the surfaces, devices and back ends.
    raster::PixelFormat PixelFormat() const { return format_; }
    WindowHandle Window() const { return window_; }
    bool FullScreen() const { return fullScreen_; }
    // The display this device was opened on (0 the primary), as FindDisplayIndex numbers them.
    int DisplayIndex() const { return displayIndex_; }

private:
    friend GraphicsResult CreateDisplayDevice(const Guid* driverGuid, DisplayDevice** out);
    friend class Graphics3D;

    void DestroyAll();

    uint32_t references_ = 1;
    Graphics3D graphics3D_;
    raster::PixelFormat format_ = raster::PixelFormat::Rgb565;
    WindowHandle window_ = nullptr;
    int displayIndex_ = 0;
    bool cooperativeSet_ = false;
    bool fullScreen_ = false;
    uint32_t modeWidth_ = 0, modeHeight_ = 0;   // 0: no mode set (the desktop's size)
    // Every object this display created that is still alive.
    DeviceChildList<Surface> surfaces_;
    DeviceChildList<Clipper> clippers_;
    DeviceChildList<RenderDevice> devices_;
    DeviceChildList<VertexBuffer> vertexBuffers_;
};

// Creates the display device of a display driver: `driverGuid` nullptr or all zero for the
// primary display, otherwise any GUID the display enumeration reports (ListDisplayDrivers), found
// with FindDisplayIndex. kGraphicsFailed for a GUID no display has (one unplugged since the setup
// tool ran), kInvalidParams without `out`.
GraphicsResult CreateDisplayDevice(const Guid* driverGuid, DisplayDevice** out);
