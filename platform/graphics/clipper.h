#pragma once
// Clips blits to a window: set on the primary surface in window mode, it ties the picture to the
// window's client area. Counted references: the creator holds one, each surface it is set on one;
// the last Release frees the clipper.

#include <cstdint>

#include "platform/graphics/device_child.h"
#include "platform/graphics/graphics_result.h"
#include "platform/window/window_handle.h"

class Clipper : public DeviceChild<Clipper> {
public:
    // Ties the clipper to `window` (flags must be 0).
    GraphicsResult SetWindow(uint32_t flags, WindowHandle window);
    GraphicsResult GetWindow(WindowHandle* window) const;

private:
    WindowHandle window_ = nullptr;
};
