#pragma once
#include <cstdint>

#include "platform/graphics/colour_key.h"
#include "platform/graphics/pixel_format_desc.h"

// Describes a surface to create, or a created/locked one. Callers zero it and set `size` to
// sizeof(SurfaceDesc); every operation taking one refuses any other size (kInvalidParams).
// `flags` (kDesc*) says which fields are meant.
struct SurfaceDesc {
    uint32_t size = 0;
    uint32_t flags = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    int32_t pitch = 0;                 // bytes per row (filled by Lock and GetSurfaceDesc)
    uint32_t backBufferCount = 0;
    void* surface = nullptr;           // Lock: the first pixel of the locked rectangle
    ColourKey sourceColourKey;
    PixelFormatDesc pixelFormat;
    uint32_t caps = 0;                 // kCaps*
    uint32_t caps2 = 0;                // kCaps2*
    uint32_t textureStage = 0;
};
