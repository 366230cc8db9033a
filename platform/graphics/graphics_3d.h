#pragma once
// The 3D side of a display device: lists depth formats, creates render devices and vertex
// buffers. It lives inside its DisplayDevice; its references are the display's.

#include <cstdint>

#include "platform/graphics/graphics_result.h"
#include "platform/graphics/pixel_format_desc.h"
#include "platform/graphics/vertex_buffer_desc.h"
#include "platform/guid.h"

class DisplayDevice;
class RenderDevice;
class Surface;
class VertexBuffer;

// Called once per depth format; return kEnumContinue for the next one or kEnumStop.
using ZBufferFormatCallback = int32_t (*)(PixelFormatDesc* format, void* context);

class Graphics3D {
public:
    uint32_t AddRef();
    uint32_t Release();

    // Offers the 16-bit depth formats for `deviceGuid`: first a
    // 16-bit format with a 1-bit stencil part (flags kPixelFormatZBuffer | kPixelFormatStencil),
    // then the plain 16-bit depth format (flags exactly kPixelFormatZBuffer).
    GraphicsResult EnumZBufferFormats(const Guid& deviceGuid, ZBufferFormatCallback callback, void* context);
    // A device drawing into `target` (a surface with kCaps3DDevice). Any of the three device
    // identifiers (and any other) gets the same software device. Adds a reference to `target`.
    GraphicsResult CreateDevice(const Guid& deviceGuid, Surface* target, RenderDevice** out);
    // `flags` must be 0.
    GraphicsResult CreateVertexBuffer(const VertexBufferDesc* desc, VertexBuffer** out, uint32_t flags);

private:
    friend class DisplayDevice;
    DisplayDevice* display_ = nullptr;
};
