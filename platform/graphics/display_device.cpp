/*
 * Creates the display and the objects that live under it, and frees them with it. Callers set the
 * cooperative level first, then a mode if full screen, then create surfaces; the level, mode and
 * pixel format kept in the display decide what a primary surface becomes. New objects are linked
 * into the display's lists, which hold no reference, and the objects hold none on the display, so
 * its last Release frees them whatever their own counts. Create calls clear the output pointer
 * before anything else can fail, and the back end can force most of them to fail.
 */
#include "platform/graphics/display_device.h"

#include "platform/display/display_driver.h"
#include "platform/graphics/display_back_end.h"
#include "platform/graphics/graphics_constants.h"
#include "platform/window/window.h"

namespace {

// Bounds both modes and surfaces. At the limit a surface has 4096 * 4096 = 16777216 pixels and a
// pitch of 8192 bytes, so the 32-bit products and the int pitch below cannot overflow.
constexpr uint32_t kMaxSurfaceSide = 4096;

// The 16-bit masks of a colour format.
void FillColourFormat(raster::PixelFormat format, PixelFormatDesc& desc) {
    // The whole description is reset first, so fields not set here do not keep a caller's old
    // values.
    desc = PixelFormatDesc{};
    desc.size = sizeof(PixelFormatDesc);
    desc.flags = kPixelFormatRgb;
    desc.bitCount = 16;
    if (format == raster::PixelFormat::Rgb565) {
        desc.redMask = 0xF800;
        desc.greenMask = 0x07E0;
        desc.blueMask = 0x001F;
    } else {
        desc.redMask = 0x7C00;
        desc.greenMask = 0x03E0;
        desc.blueMask = 0x001F;
    }
}

// The colour layout a description asks for, or false when it is not one of the two 16-bit ones.
bool ColourFormatOf(const PixelFormatDesc& desc, raster::PixelFormat& format) {
    // The masks must match one layout exactly; on false, `format` is left unset and the caller
    // must not use it.
    if (!(desc.flags & kPixelFormatRgb) || desc.bitCount != 16) return false;
    if (desc.redMask == 0xF800 && desc.greenMask == 0x07E0 && desc.blueMask == 0x001F) {
        format = raster::PixelFormat::Rgb565;
        return true;
    }
    if (desc.redMask == 0x7C00 && desc.greenMask == 0x03E0 && desc.blueMask == 0x001F) {
        format = raster::PixelFormat::Rgb555;
        return true;
    }
    return false;
}

}  // namespace

void FillSurfaceFormat(const Surface& surface, PixelFormatDesc& desc);

void FillSurfaceFormat(const Surface& surface, PixelFormatDesc& desc) {
    // Depth is tested first because a depth surface keeps the display's colour format in its
    // format field, which would describe it wrongly. Its 16 depth bits are reported in the green
    // mask.
    if (surface.Caps() & kCapsZBuffer) {
        desc = PixelFormatDesc{};
        desc.size = sizeof(PixelFormatDesc);
        desc.flags = kPixelFormatZBuffer;
        desc.bitCount = 16;
        desc.greenMask = 0xFFFF;
        return;
    }
    FillColourFormat(surface.Format(), desc);
}

void DisplayDevice::FlushDrawing() {
    // Passes the flush on to each live render device, newest first; a flush must not free a
    // device, since the list is being walked.
    devices_.ForEach([](RenderDevice& device) { device.Flush(); });
}

uint32_t DisplayDevice::AddRef() { return ++references_; }

uint32_t DisplayDevice::Release() {
    if (references_ == 0) return 0;
    if (--references_ > 0) return references_;
    // The objects go first, while the display and its lists still exist, then what the back end
    // holds for presenting, and the display's own memory last.
    DestroyAll();
    GraphicsBackEndRelease();
    TrackedDelete{}(this);
    return 0;
}

// Frees every object still alive. Devices go first (they drop their references normally); the
// links between surfaces are cut before any surface is freed, so no release runs on a freed one.
void DisplayDevice::DestroyAll() {
    // FreeAll does not run DropHeld, so the devices give up their references here. A surface
    // released for the last time by this leaves its own list in the normal way, which does not
    // disturb the walk over the devices.
    devices_.ForEach([](RenderDevice& device) { device.DropHeld(); });
    devices_.FreeAll();
    vertexBuffers_.FreeAll();
    // Without this step a surface could keep pointing at another one, or at a clipper, that the
    // following lines have already freed.
    surfaces_.ForEach([](Surface& surface) { surface.CutHeld(); });
    surfaces_.FreeAll();
    clippers_.FreeAll();
}

// The primary is display 0 without asking the enumeration, so a machine whose displays cannot
// be listed still opens it as before; any other GUID must name a display that is there now.
GraphicsResult CreateDisplayDevice(const Guid* driverGuid, DisplayDevice** out) {
    if (!out) return kInvalidParams;
    *out = nullptr;
    // A negative index means that no display has this GUID, and creation fails instead of falling
    // back to the primary.
    const int displayIndex = (!driverGuid || driverGuid->IsZero()) ? 0 : FindDisplayIndex(driverGuid);
    if (displayIndex < 0) return kGraphicsFailed;
    if (GraphicsBackEndCallFails(GraphicsCall::CreateDisplayDevice)) return kGraphicsFailed;
    Owned<DisplayDevice> display = MakeOwned<DisplayDevice>();
    if (!display) return kOutOfMemory;
    // Fixed once at creation: colour surfaces take this layout unless their description asks for
    // another.
    display->format_ = GraphicsBackEndPixelFormat();
    display->displayIndex_ = displayIndex;
    *out = display.release();
    return kGraphicsOk;
}

GraphicsResult DisplayDevice::QueryGraphics3D(Graphics3D** out) {
    if (!out) return kInvalidParams;
    *out = nullptr;
    if (GraphicsBackEndCallFails(GraphicsCall::QueryGraphics3D)) return kGraphicsFailed;
    // The interface handed out is a member of the display, so the reference is taken on the
    // display, which must outlive the caller's use of it. The failing paths above take none.
    AddRef();
    *out = &graphics3D_;
    return kGraphicsOk;
}

GraphicsResult DisplayDevice::SetCooperativeLevel(WindowHandle window, uint32_t flags) {
    bool fullScreen;
    // Only these two exact flag values are accepted. Normal mode may come without a window; full
    // screen may not.
    if (flags == kCoopNormal) fullScreen = false;
    else if (flags == (kCoopExclusive | kCoopFullScreen) && window) fullScreen = true;
    else return kInvalidParams;
    if (GraphicsBackEndCallFails(GraphicsCall::SetCooperativeLevel)) return kGraphicsFailed;
    GraphicsResult result = GraphicsBackEndSetCooperativeLevel(window, fullScreen, displayIndex_);
    // The level is recorded only after the back end has accepted it, so a failed change leaves the
    // earlier window and mode in force.
    if (result < 0) return result;
    window_ = window;
    fullScreen_ = fullScreen;
    cooperativeSet_ = true;
    // The window was created hidden for the renderer to take over; a hidden window made full
    // screen would stay hidden and never get the focus (so no mouse, no keys).
    if (fullScreen) ShowAppWindow(window, kShowNormal);
    return kGraphicsOk;
}

GraphicsResult DisplayDevice::SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                                             uint32_t, uint32_t) {
    if (!fullScreen_) return kNoExclusiveMode;
    // Only 16-bit modes exist here, matching the 16-bit surfaces, and a zero side is refused
    // because a width of 0 stands for "no mode set".
    if (bitsPerPixel != 16 || width == 0 || height == 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) {
        return kUnsupported;
    }
    if (GraphicsBackEndCallFails(GraphicsCall::SetDisplayMode)) return kGraphicsFailed;
    modeWidth_ = width;
    modeHeight_ = height;
    GraphicsBackEndSetDisplayMode(width, height);
    return kGraphicsOk;
}

GraphicsResult DisplayDevice::RestoreDisplayMode() {
    // Zero makes the next primary surface take the desktop's size again.
    modeWidth_ = modeHeight_ = 0;
    GraphicsBackEndRestoreDisplayMode();
    return kGraphicsOk;
}

namespace {

// A surface of `width` x `height` 16-bit pixels, zeroed.
bool AllocatePixels(Surface& surface, OwnedArray<uint16_t>& pixels, uint32_t width, uint32_t height) {
    (void)surface;
    pixels = MakeOwnedArray<uint16_t>(static_cast<size_t>(width) * height);
    return static_cast<bool>(pixels);
}

}  // namespace

// Builds the surface completely before linking it. Until then both objects are held by owning
// pointers, so any early return frees them and leaves no trace in the display's lists.
GraphicsResult DisplayDevice::CreateSurface(SurfaceDesc* desc, Surface** out) {
    if (!out) return kInvalidParams;
    *out = nullptr;
    if (!desc || desc->size != sizeof(SurfaceDesc) || !(desc->flags & kDescCaps)) return kInvalidParams;
    const uint32_t caps = desc->caps;
    // A forced failure is reported as lack of memory here, unlike in the other create calls.
    if (GraphicsBackEndCallFails(GraphicsCall::CreateSurface)) return kOutOfMemory;

    Owned<Surface> surface = MakeOwned<Surface>();
    Owned<Surface> backBuffer;
    if (!surface) return kOutOfMemory;
    surface->caps_ = caps;
    surface->caps2_ = desc->caps2;
    surface->format_ = format_;

    if (caps & kCapsPrimarySurface) {
        // A primary needs the cooperative level, since that decides whether it may flip.
        if (!cooperativeSet_) return kInvalidParams;
        if (caps & kCapsFlip) {
            // A flipping primary: full screen, one back buffer, both of the mode's size.
            if (!fullScreen_) return kNoExclusiveMode;
            if (!(caps & kCapsComplex) || !(desc->flags & kDescBackBufferCount) || desc->backBufferCount != 1) {
                return kInvalidParams;
            }
            uint32_t width = modeWidth_, height = modeHeight_;
            // Without a mode the desktop size of this display is used; both sides are replaced
            // together.
            if (width == 0) GraphicsBackEndDesktopSize(displayIndex_, &width, &height);
            surface->width_ = width;
            surface->height_ = height;
            // The pitch counts bytes, two for each pixel: a width of 640 gives 1280.
            surface->pitch_ = static_cast<int>(width * 2);
            if (!AllocatePixels(*surface, surface->pixels_, width, height)) return kOutOfMemory;
            backBuffer = MakeOwned<Surface>();
            if (!backBuffer) return kOutOfMemory;
            // The back buffer can be drawn into by a 3D device, and it takes over the system
            // memory flag from the primary's request.
            backBuffer->caps_ = kCapsBackBuffer | kCaps3DDevice | (caps & kCapsSystemMemory);
            backBuffer->format_ = format_;
            backBuffer->width_ = width;
            backBuffer->height_ = height;
            backBuffer->pitch_ = surface->pitch_;
            if (!AllocatePixels(*backBuffer, backBuffer->pixels_, width, height)) return kOutOfMemory;
        } else {
            // The window's screen: no pixels of its own; blits onto it are presented.
            uint32_t width = modeWidth_, height = modeHeight_;
            if (width == 0) GraphicsBackEndDesktopSize(displayIndex_, &width, &height);
            surface->width_ = width;
            surface->height_ = height;
        }
    } else {
        if (!(desc->flags & kDescWidth) || !(desc->flags & kDescHeight)) return kInvalidParams;
        if (desc->width == 0 || desc->height == 0 || desc->width > kMaxSurfaceSide ||
            desc->height > kMaxSurfaceSide) {
            return kInvalidParams;
        }
        if (caps & kCapsZBuffer) {
            if (desc->flags & kDescPixelFormat) {
                const PixelFormatDesc& f = desc->pixelFormat;
                // A depth surface may leave its pixel format out; when given, it must be a 16-bit
                // depth format.
                if (!(f.flags & kPixelFormatZBuffer) || f.bitCount != 16) return kInvalidPixelFormat;
            }
            surface->isDepth_ = true;
        } else if (desc->flags & kDescPixelFormat) {
            raster::PixelFormat format;
            if (!ColourFormatOf(desc->pixelFormat, format)) return kInvalidPixelFormat;
            // The requested layout replaces the display's own for this surface, so 5-5-5 and 5-6-5
            // surfaces can exist side by side.
            surface->format_ = format;
        }
        surface->width_ = desc->width;
        surface->height_ = desc->height;
        surface->pitch_ = static_cast<int>(desc->width * 2);
        if (!AllocatePixels(*surface, surface->pixels_, desc->width, desc->height)) return kOutOfMemory;
        if (surface->isDepth_) {
            // Depth starts at the largest 16-bit value in place of the zeroes from the allocation.
            for (uint32_t i = 0; i < desc->width * desc->height; ++i) surface->pixels_[i] = 0xFFFF;
        }
    }
    if (desc->flags & kDescSourceColourKey) {
        surface->hasColourKey_ = true;
        surface->colourKey_ = desc->sourceColourKey;
    }

    // Nothing can fail from here on, so ownership passes from the owning pointers to the caller
    // and the list.
    Surface* created = surface.release();
    surfaces_.Add(created, this);
    if (backBuffer) {
        Surface* back = backBuffer.release();
        surfaces_.Add(back, this);
        // A new object starts with one reference, so the back buffer's is handed over without an
        // AddRef; the caller gets only the primary's.
        created->attached_[0] = back;  // the primary holds the back buffer's one reference
    }
    *out = created;
    return kGraphicsOk;
}

GraphicsResult DisplayDevice::CreateClipper(uint32_t flags, Clipper** out) {
    if (!out) return kInvalidParams;
    *out = nullptr;
    if (flags != 0) return kInvalidParams;
    if (GraphicsBackEndCallFails(GraphicsCall::CreateClipper)) return kGraphicsFailed;
    Owned<Clipper> clipper = MakeOwned<Clipper>();
    if (!clipper) return kOutOfMemory;
    Clipper* created = clipper.release();
    // Linking records the display in the clipper without adding a reference; the clipper's single
    // one belongs to the caller.
    clippers_.Add(created, this);
    *out = created;
    return kGraphicsOk;
}
