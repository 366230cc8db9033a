#pragma once
// A 16-bit picture in memory: the primary surface (the screen or window), a back buffer, a
// z-buffer or a texture. Every surface owns its pixels. Counted references: the creator holds one;
// a surface it is attached to, a device drawing into it and a device stage using it as a texture
// hold one each; the last Release frees the pixels and drops what the surface holds (attached
// surfaces, clipper). A flipping primary owns its back buffer.

#include <cstdint>

#include "diag/owned.h"
#include "platform/graphics/colour_key.h"
#include "platform/graphics/device_child.h"
#include "platform/graphics/graphics_result.h"
#include "platform/graphics/pixel_rect.h"
#include "platform/graphics/raster/rasterizer.h"
#include "platform/graphics/surface_desc.h"

class Clipper;
class DisplayDevice;

class Surface : public DeviceChild<Surface> {
public:
    // Fills size, caps, width, height, pitch, pixel format and colour key of `desc`.
    GraphicsResult GetSurfaceDesc(SurfaceDesc* desc) const;
    // Locks `rect` (nullptr: the whole surface) for the caller's writes: desc gets the pointer to
    // its first pixel, the pitch and the pixel format masks. A locked surface refuses a second
    // lock (kSurfaceBusy), drawing and blits until Unlock. The primary of a window has no pixels
    // of its own and refuses locks.
    GraphicsResult Lock(const PixelRect* rect, SurfaceDesc* desc, uint32_t flags);
    // kNotLocked when not locked.
    GraphicsResult Unlock(const PixelRect* rect);
    // Sets (key non-null) or removes (key nullptr) the source colour key (flags kColourKeySourceBlt).
    GraphicsResult SetColourKey(uint32_t flags, const ColourKey* key);
    GraphicsResult GetColourKey(uint32_t flags, ColourKey* key) const;

    // The attached surface with all of `caps` (kCapsBackBuffer on a flipping primary, kCapsZBuffer
    // on a back buffer); adds a reference for the caller. kNotFound when none.
    GraphicsResult GetAttachedSurface(uint32_t caps, Surface** out);
    // Attaches a z-buffer of at least this surface's size; this surface holds a reference.
    GraphicsResult AddAttachedSurface(Surface* surface);
    // Sets (or with nullptr removes) the clipper; the surface holds a reference.
    GraphicsResult SetClipper(Clipper* clipper);

    // Copies `source` (whole, or `sourceRect`) to `destination` (whole, or a rectangle). Onto the
    // primary this shows the picture in the window of the primary's clipper (window mode): the
    // destination rectangle is where the game wants it on the desktop. Between other surfaces the
    // rectangles must have the same size and lie inside both surfaces.
    GraphicsResult Blt(const PixelRect* destination, Surface* source, const PixelRect* sourceRect,
                       uint32_t flags);
    // On a flipping primary: the back buffer's picture becomes the visible one and is shown.
    // The back buffer keeps its pixels (the game clears it every frame).
    GraphicsResult Flip(Surface* override, uint32_t flags);
    // kGraphicsOk when blits are done (they finish before Blt returns), or kWasStillDrawing.
    GraphicsResult GetBltStatus(uint32_t flags) const;

    // For the device: the pixels as a raster target / texture, and what the surface is.
    uint16_t* Pixels() const { return pixels_.get(); }
    int Width() const { return static_cast<int>(width_); }
    int Height() const { return static_cast<int>(height_); }
    int Pitch() const { return pitch_; }
    raster::PixelFormat Format() const { return format_; }
    uint32_t Caps() const { return caps_; }
    bool IsLocked() const { return locked_; }
    bool HasColourKey() const { return hasColourKey_; }
    uint16_t ColourKeyValue() const { return static_cast<uint16_t>(colourKey_.low); }
    // The z-buffer attached to this surface, or nullptr.
    Surface* AttachedZBuffer() const;

private:
    friend class DeviceChild<Surface>;
    friend class DisplayDevice;
    static constexpr int kMaxAttached = 2;

    void DropHeld();   // releases attached surfaces and the clipper
    void CutHeld();    // forgets them without a release, for a display freeing everything at once

    uint32_t caps_ = 0, caps2_ = 0;
    uint32_t width_ = 0, height_ = 0;
    int pitch_ = 0;
    raster::PixelFormat format_ = raster::PixelFormat::Rgb565;
    bool isDepth_ = false;
    OwnedArray<uint16_t> pixels_;       // empty for a window's primary
    bool locked_ = false;
    bool hasColourKey_ = false;
    ColourKey colourKey_;
    Surface* attached_[kMaxAttached] = {};
    Clipper* clipper_ = nullptr;
};
