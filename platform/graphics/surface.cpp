/*
 * Carries out the operations on 16-bit pictures: describing, locking, colour keys, attachments,
 * copying and showing. Lock, Blt and Flip share one locked flag per surface, and each calls
 * FlushDrawing on the display, if there is one, before it hands out or copies pixels. A picture
 * reaches the window either by a Blt onto a primary without pixels or by a Flip of a primary that
 * has its own, and both end in GraphicsBackEndPresent. Pitches count bytes while pixels are
 * uint16_t, so offsets are converted wherever the two meet.
 */
#include "platform/graphics/surface.h"

#include <cstring>

#include "platform/graphics/clipper.h"
#include "platform/graphics/display_back_end.h"
#include "platform/graphics/display_device.h"
#include "platform/graphics/graphics_constants.h"

void FillSurfaceFormat(const Surface& surface, PixelFormatDesc& desc);  // display_device.cpp

void Surface::DropHeld() {
    for (Surface*& attached : attached_) DropReference(attached);
    DropReference(clipper_);
}

// Touches none of the objects pointed to, so it works in whatever order they are freed.
void Surface::CutHeld() {
    for (Surface*& attached : attached_) attached = nullptr;
    clipper_ = nullptr;
}

Surface* Surface::AttachedZBuffer() const {
    for (Surface* attached : attached_) {
        if (attached && attached->isDepth_) return attached;
    }
    return nullptr;
}

GraphicsResult Surface::GetSurfaceDesc(SurfaceDesc* desc) const {
    // The caller must fill in the size before the call; a mismatch leaves the description
    // unchanged.
    if (!desc || desc->size != sizeof(SurfaceDesc)) return kInvalidParams;
    *desc = SurfaceDesc{};
    desc->size = sizeof(SurfaceDesc);
    desc->flags = kDescCaps | kDescWidth | kDescHeight | kDescPitch | kDescPixelFormat;
    desc->width = width_;
    desc->height = height_;
    desc->pitch = pitch_;
    desc->caps = caps_;
    desc->caps2 = caps2_;
    FillSurfaceFormat(*this, desc->pixelFormat);
    if (hasColourKey_) {
        desc->flags |= kDescSourceColourKey;
        desc->sourceColourKey = colourKey_;
    }
    return kGraphicsOk;
}

GraphicsResult Surface::Lock(const PixelRect* rect, SurfaceDesc* desc, uint32_t) {
    if (!desc || desc->size != sizeof(SurfaceDesc)) return kInvalidParams;
    if (locked_) return kSurfaceBusy;
    if (!pixels_) return kUnsupported;
    if (Display()) Display()->FlushDrawing();
    PixelRect area{0, 0, static_cast<int32_t>(width_), static_cast<int32_t>(height_)};
    if (rect) {
        // Right and bottom are exclusive: on a 640x480 surface right = 640 is accepted and 641
        // refused. An empty rectangle, such as left = right = 10, is refused too.
        if (rect->left < 0 || rect->top < 0 || rect->right > area.right || rect->bottom > area.bottom ||
            rect->left >= rect->right || rect->top >= rect->bottom) {
            return kInvalidParams;
        }
        area = *rect;
    }
    // Must come before the two lines below, because it resets the whole description and would wipe
    // the lock flag and the pointer.
    GetSurfaceDesc(desc);
    desc->flags |= kDescLockedSurface;
    // Computed in bytes: with a pitch of 1280, top 2 and left 10 give 2 * 1280 + 10 * 2 = 2580
    // bytes past the first pixel.
    desc->surface = reinterpret_cast<uint8_t*>(pixels_.get()) + area.top * pitch_ + area.left * 2;
    // The flag covers the whole surface even if only a rectangle was asked for, so a second lock
    // on a separate area is refused as well.
    locked_ = true;
    return kGraphicsOk;
}

GraphicsResult Surface::Unlock(const PixelRect*) {
    if (!locked_) return kNotLocked;
    locked_ = false;
    return kGraphicsOk;
}

GraphicsResult Surface::SetColourKey(uint32_t flags, const ColourKey* key) {
    if (!(flags & kColourKeySourceBlt)) return kUnsupported;
    if (key) {
        hasColourKey_ = true;
        colourKey_ = *key;
    } else {
        hasColourKey_ = false;
        // Resets the value too, since ColourKeyValue returns it without looking at hasColourKey_.
        colourKey_ = ColourKey{};
    }
    return kGraphicsOk;
}

GraphicsResult Surface::GetColourKey(uint32_t flags, ColourKey* key) const {
    if (!key || !(flags & kColourKeySourceBlt)) return kInvalidParams;
    if (!hasColourKey_) return kNotFound;
    *key = colourKey_;
    return kGraphicsOk;
}

GraphicsResult Surface::GetAttachedSurface(uint32_t caps, Surface** out) {
    if (!out) return kInvalidParams;
    *out = nullptr;
    if (GraphicsBackEndCallFails(GraphicsCall::GetAttachedSurface)) return kNotFound;
    const uint32_t wanted = caps & ~kCapsSystemMemory;  // placement is not a distinguishing cap
    for (Surface* attached : attached_) {
        // Every wanted bit must be present, and the first matching slot wins. If nothing is left
        // after the masking, any attached surface matches.
        if (attached && (attached->caps_ & wanted) == wanted) {
            attached->AddRef();
            *out = attached;
            return kGraphicsOk;
        }
    }
    return kNotFound;
}

GraphicsResult Surface::AddAttachedSurface(Surface* surface) {
    if (!surface || surface == this || !surface->isDepth_ || !pixels_) return kInvalidParams;
    if (surface->width_ < width_ || surface->height_ < height_) return kInvalidParams;
    if (GraphicsBackEndCallFails(GraphicsCall::AddAttachedSurface)) return kGraphicsFailed;
    for (Surface* attached : attached_) {
        if (attached && attached->isDepth_) return kInvalidParams;  // one z-buffer per surface
    }
    for (Surface*& slot : attached_) {
        // The reference is taken only once a free slot is found, so a refused call leaves the
        // z-buffer's count as it was.
        if (!slot) {
            surface->AddRef();
            slot = surface;
            return kGraphicsOk;
        }
    }
    return kInvalidParams;
}

GraphicsResult Surface::SetClipper(Clipper* clipper) {
    // Adding before releasing matters when the same clipper is set again: if this surface held its
    // last reference, releasing first would free it.
    if (clipper) clipper->AddRef();
    if (clipper_) clipper_->Release();
    clipper_ = clipper;
    return kGraphicsOk;
}

namespace {

bool InsideOf(const PixelRect& r, int width, int height) {
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right &&
           r.top < r.bottom;
}

}  // namespace

GraphicsResult Surface::Blt(const PixelRect* destination, Surface* source, const PixelRect* sourceRect,
                            uint32_t) {
    if (!source || !source->pixels_) return kInvalidParams;
    if (locked_ || source->locked_) return kSurfaceBusy;
    if (Display()) Display()->FlushDrawing();
    PixelRect from{0, 0, source->Width(), source->Height()};
    if (sourceRect) from = *sourceRect;
    if (!InsideOf(from, source->Width(), source->Height())) return kInvalidParams;
    const int width = from.right - from.left, height = from.bottom - from.top;
    // The pitch is halved because this pointer steps in 16-bit pixels, unlike the byte arithmetic
    // in Lock.
    const uint16_t* first = source->pixels_.get() + from.top * (source->pitch_ / 2) + from.left;

    if ((caps_ & kCapsPrimarySurface) && !pixels_) {
        // The window's screen: show the picture in the clipper's window (or the cooperative one).
        WindowHandle window = Display() ? Display()->Window() : nullptr;
        if (clipper_) {
            WindowHandle clipped = nullptr;
            clipper_->GetWindow(&clipped);
            if (clipped) window = clipped;
        }
        // Not checked against this surface, because the rectangle is a place on the desktop. The
        // back end gets the first source pixel with the source's full pitch, so part of a picture
        // can be shown without an extra copy.
        PixelRect to{0, 0, width, height};
        if (destination) to = *destination;
        GraphicsBackEndPresent(window, first, width, height, source->pitch_, source->format_, to);
        return kGraphicsOk;
    }
    if (!pixels_) return kInvalidParams;
    PixelRect to{0, 0, Width(), Height()};
    if (destination) to = *destination;
    if (!InsideOf(to, Width(), Height())) return kInvalidParams;
    if (to.right - to.left != width || to.bottom - to.top != height) return kUnsupported;  // no stretching
    if (isDepth_ != source->isDepth_ || format_ != source->format_) return kInvalidPixelFormat;
    // Goes row by row because the pitches may differ and a rectangle may be narrower than its
    // surface; one block copy would also overwrite pixels beside it.
    for (int y = 0; y < height; ++y) {
        std::memmove(pixels_.get() + (to.top + y) * (pitch_ / 2) + to.left, first + y * (source->pitch_ / 2),
                     static_cast<size_t>(width) * 2);
    }
    return kGraphicsOk;
}

GraphicsResult Surface::Flip(Surface*, uint32_t) {
    if (!(caps_ & kCapsFlip) || !pixels_) return kNotFlippable;
    Surface* back = nullptr;
    for (Surface* attached : attached_) {
        if (attached && (attached->caps_ & kCapsBackBuffer)) back = attached;
    }
    if (!back) return kNotFlippable;
    if (locked_ || back->locked_) return kSurfaceBusy;
    if (Display()) Display()->FlushDrawing();
    // Copies whole rows by this surface's pitch and height, so the back buffer must have the same
    // layout.
    std::memcpy(pixels_.get(), back->pixels_.get(), static_cast<size_t>(pitch_) * height_);
    PixelRect whole{0, 0, Width(), Height()};
    GraphicsBackEndPresent(Display() ? Display()->Window() : nullptr, pixels_.get(), Width(), Height(), pitch_, format_,
                   whole);
    return kGraphicsOk;
}

GraphicsResult Surface::GetBltStatus(uint32_t) const {
    if (GraphicsBackEndCallFails(GraphicsCall::GetBltStatus)) return kWasStillDrawing;
    return kGraphicsOk;
}
