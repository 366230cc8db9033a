/*
 * Keeps the window a clipper is tied to and hands it back; refused arguments change nothing.
 */
#include "platform/graphics/clipper.h"


GraphicsResult Clipper::SetWindow(uint32_t flags, WindowHandle window) {
    if (flags != 0) return kInvalidParams;
    window_ = window;
    return kGraphicsOk;
}

GraphicsResult Clipper::GetWindow(WindowHandle* window) const {
    if (!window) return kInvalidParams;
    *window = window_;
    return kGraphicsOk;
}
