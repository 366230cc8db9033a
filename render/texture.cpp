/*
 * Turns a .bmp picture, or a rectangle of it, into a keyed texture surface and steps along a chain
 * of animation frames. Create reads the file into a temporary BmpImage, settles the sizes, asks
 * GlobalRenderer's display for a surface and copies the pixels in, so the renderer must be up
 * before a surface can exist. Release frees the chain and the surface.
 */
#include "render/texture.h"

#include <cstring>

#include "diag/owned.h"
#include "platform/graphics/display_device.h"
#include "platform/graphics/graphics_constants.h"
#include "render/bmp_image.h"
#include "render/render_globals.h"

namespace {
// A power-of-two side, at least 2, covering `pixels`. Capped so a wild rect cannot loop for ever;
// the display refuses a surface that large.
uint32_t PowerOfTwoCovering(uint32_t pixels) {
    // Doubles from 2: a count of 1 stays at 2, 30 gives 32, 100 gives 128.
    uint32_t side = 2;
    while (side < pixels && side < (1u << 16)) side *= 2;
    return side;
}
}  // namespace

// Drops the old links and surface pointer without freeing them, so a loaded texture needs Release
// first.
void Texture::Init() {
    *this = Texture{};
}

void Texture::Create(const char* path, const SourceRect* rect) {
    // strncpy adds no terminator when the path fills the buffer, so the last byte is set by hand.
    std::strncpy(name, path, sizeof name - 1);
    name[sizeof name - 1] = '\0';
    BmpImage image;
    image.Init();
    image.Load(name);
    const uint32_t width = static_cast<uint32_t>(image.width);
    const uint32_t height = static_cast<uint32_t>(image.height);
    frameCount = 0;
    previousFrame = nullptr;
    nextFrame = nullptr;
    frameTime = 1.0f;

    if (!image.pixels) {  // refused: nothing to show
        pictureWidth = pictureHeight = 0;
        surfaceWidth = surfaceHeight = 0;
        return;
    }
    SourceRect piece;
    if (!rect) {
        if (width > kMaxWholeSide || height > kMaxWholeSide) {
            pictureWidth = width;
            pictureHeight = height;
            image.Release();
            return;
        }
        surfaceWidth = width;
        surfaceHeight = height;
        piece = SourceRect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    } else {
        piece = *rect;
        surfaceWidth = PowerOfTwoCovering(PixelCount(piece.width, 1u << 20));
        surfaceHeight = PowerOfTwoCovering(PixelCount(piece.height, 1u << 20));
    }
    pictureWidth = PixelCount(piece.width, 1u << 20);
    pictureHeight = PixelCount(piece.height, 1u << 20);

    DisplayDevice* display = GlobalRenderer.displayDevice;
    if (!display) return;
    SurfaceDesc desc;
    desc.size = sizeof desc;
    desc.flags = kDescCaps | kDescHeight | kDescWidth | kDescSourceColourKey | kDescTextureStage;
    desc.width = surfaceWidth;
    desc.height = surfaceHeight;
    desc.caps = kCapsTexture;
    desc.caps2 = kCaps2TextureManage;
    if (display->CreateSurface(&desc, &surface) != kGraphicsOk) {
        surface = nullptr;
        return;
    }
    // Pure cyan in the surface's own layout is the transparent colour.
    SurfaceDesc own;
    // No pixel format was requested above, so the surface is asked which masks it got before cyan
    // is packed.
    own.size = sizeof own;
    surface->GetSurfaceDesc(&own);
    SurfaceColourLayout layout;
    layout.FromMasks(own.pixelFormat.redMask, own.pixelFormat.greenMask, own.pixelFormat.blueMask);
    const uint32_t cyan = PackColour(layout, 0, 255, 255);
    // Equal ends make the key range one single colour.
    ColourKey key{cyan, cyan};
    surface->SetColourKey(kColourKeySourceBlt, &key);
    image.CopyToSurface(piece, surface);
    image.Release();
}

void Texture::Release() {
    // The chain goes even when this frame's picture was refused, so no frame is left behind.
    if (nextFrame) {
        // Texture has no destructor, so the next frame must release its own surface and followers
        // before it is deleted.
        nextFrame->Release();
        TrackedDelete{}(nextFrame);
        nextFrame = nullptr;
    }
    if (surface) surface->Release();
    surface = nullptr;
}

Texture* Texture::StepFrame(float time) {
    if (time <= frameTime) return this;
    return nextFrame;
}
