#pragma once
// A headless display set up the way the game's renderer sets it up in window mode: primary,
// off-screen back buffer with an attached plain 16-bit z-buffer, clipper, device and viewport.

#include <gtest/gtest.h>

#include "platform/graphics/display_device.h"
#include "platform/graphics/graphics_constants.h"
#include "platform/graphics/headless/headless_display.h"

struct TestDisplay {
    DisplayDevice* display = nullptr;
    Graphics3D* graphics = nullptr;
    Surface* primary = nullptr;
    Surface* backBuffer = nullptr;
    Surface* zBuffer = nullptr;
    RenderDevice* device = nullptr;

    // Takes the first depth format without a stencil part, as the game does.
    static int32_t TakePlainDepth(PixelFormatDesc* format, void* context) {
        if (format->flags != kPixelFormatZBuffer) return kEnumContinue;
        *static_cast<PixelFormatDesc*>(context) = *format;
        return kEnumStop;
    }

    static SurfaceDesc Describe(uint32_t flags, uint32_t caps, uint32_t width = 0, uint32_t height = 0) {
        SurfaceDesc desc;
        desc.size = sizeof desc;
        desc.flags = flags;
        desc.caps = caps;
        desc.width = width;
        desc.height = height;
        return desc;
    }

    // Window-mode set-up at width x height; false (with a test failure) on any error.
    bool Init(int width, int height) {
        if (CreateDisplayDevice(nullptr, &display) != kGraphicsOk) return false;
        if (display->QueryGraphics3D(&graphics) != kGraphicsOk) return false;
        if (display->SetCooperativeLevel(nullptr, kCoopNormal) != kGraphicsOk) return false;
        SurfaceDesc primaryDesc = Describe(kDescCaps, kCapsPrimarySurface);
        if (display->CreateSurface(&primaryDesc, &primary) != kGraphicsOk) return false;
        SurfaceDesc backDesc = Describe(kDescCaps | kDescWidth | kDescHeight, kCapsOffscreenPlain | kCaps3DDevice,
                                        static_cast<uint32_t>(width), static_cast<uint32_t>(height));
        if (display->CreateSurface(&backDesc, &backBuffer) != kGraphicsOk) return false;
        PixelFormatDesc depth;
        if (graphics->EnumZBufferFormats(kHalDeviceGuid, TakePlainDepth, &depth) != kGraphicsOk) return false;
        SurfaceDesc zDesc = Describe(kDescCaps | kDescWidth | kDescHeight | kDescPixelFormat, kCapsZBuffer,
                                     static_cast<uint32_t>(width), static_cast<uint32_t>(height));
        zDesc.pixelFormat = depth;
        if (display->CreateSurface(&zDesc, &zBuffer) != kGraphicsOk) return false;
        if (backBuffer->AddAttachedSurface(zBuffer) != kGraphicsOk) return false;
        if (graphics->CreateDevice(kHalDeviceGuid, backBuffer, &device) != kGraphicsOk) return false;
        Viewport viewport{0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0.0f, 1.0f};
        return device->SetViewport(&viewport) == kGraphicsOk;
    }

    // A 16-bit texture of `width` x `height` filled from `texels` (row by row), cyan keyed.
    Surface* MakeTexture(int width, int height, const uint16_t* texels) {
        SurfaceDesc desc = Describe(kDescCaps | kDescWidth | kDescHeight | kDescSourceColourKey, kCapsTexture,
                                    static_cast<uint32_t>(width), static_cast<uint32_t>(height));
        desc.caps2 = kCaps2TextureManage;
        Surface* texture = nullptr;
        EXPECT_EQ(display->CreateSurface(&desc, &texture), kGraphicsOk);
        if (!texture) return nullptr;
        ColourKey cyan{raster::PackColour(display->PixelFormat(), 0x00FFFF), 0};
        cyan.high = cyan.low;
        texture->SetColourKey(kColourKeySourceBlt, &cyan);
        SurfaceDesc locked;
        locked.size = sizeof locked;
        EXPECT_EQ(texture->Lock(nullptr, &locked, kLockWait), kGraphicsOk);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked.surface) + y * locked.pitch);
            for (int x = 0; x < width; ++x) row[x] = texels[y * width + x];
        }
        texture->Unlock(nullptr);
        return texture;
    }

    // The renderer's release order; the display's last release frees whatever is left.
    void Release() {
        if (zBuffer) zBuffer->Release();
        if (device) device->Release();
        if (backBuffer) backBuffer->Release();
        if (primary) primary->Release();
        if (graphics) graphics->Release();
        if (display) {
            display->RestoreDisplayMode();
            display->Release();
        }
        *this = TestDisplay{};
    }
};
