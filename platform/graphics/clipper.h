#pragma once
// Clips blits to a window: set on the primary surface in window mode, it ties the picture to the
// window's client area. Counted references: the creator holds one, each surface it is set on one.

#include <cstdint>

#include "platform/graphics/graphics_result.h"
#include "platform/window/window_handle.h"

class DisplayDevice;

class Clipper {
public:
    uint32_t AddRef();
    // Drops one reference; the last one frees the clipper. Returns the references left.
    uint32_t Release();
    // Ties the clipper to `window` (flags must be 0).
    GraphicsResult SetWindow(uint32_t flags, WindowHandle window);
    GraphicsResult GetWindow(WindowHandle* window) const;

private:
    friend class DisplayDevice;
    DisplayDevice* display_ = nullptr;
    Clipper* next_ = nullptr;          // the display's list of live clippers
    Clipper* previous_ = nullptr;
    uint32_t references_ = 1;
    WindowHandle window_ = nullptr;
};
