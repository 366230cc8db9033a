#include "platform/graphics/clipper.h"

#include "diag/owned.h"
#include "platform/graphics/display_device.h"

uint32_t Clipper::AddRef() { return ++references_; }

uint32_t Clipper::Release() {
    if (references_ == 0) return 0;
    if (--references_ > 0) return references_;
    if (display_) display_->Forget(this);
    TrackedDelete{}(this);
    return 0;
}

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
