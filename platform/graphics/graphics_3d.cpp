/*
 * Creates the render devices and vertex buffers of one display and offers the depth formats a
 * caller may choose from. Both creators check their arguments, ask the back end whether the call
 * is to fail, and allocate everything under an Owned object, so an early return frees whatever was
 * made. Only then is the object released from its owner and entered in the display's list of
 * children, which ties its life to the display's.
 */
#include "platform/graphics/graphics_3d.h"

#include "platform/graphics/display_back_end.h"
#include "platform/graphics/display_device.h"
#include "platform/graphics/graphics_constants.h"

uint32_t Graphics3D::AddRef() { return display_->AddRef(); }
// The count is the display's, so a release here may be the last one and end the display together
// with this object inside it.
uint32_t Graphics3D::Release() { return display_->Release(); }

GraphicsResult Graphics3D::EnumZBufferFormats(const Guid&, ZBufferFormatCallback callback, void* context) {
    if (!callback) return kInvalidParams;
    if (GraphicsBackEndCallFails(GraphicsCall::EnumZBufferFormats)) return kGraphicsFailed;
    // The format with a stencil part comes first, so a caller that takes the first offer gets it.
    PixelFormatDesc stencil;
    stencil.size = sizeof stencil;
    stencil.flags = kPixelFormatZBuffer | kPixelFormatStencil;
    // Depth and stencil bits together: 15 of depth (0xFFFE) and 1 of stencil (0x0001).
    stencil.bitCount = 16;
    stencil.redMask = 1;         // stencil bits
    stencil.greenMask = 0xFFFE;  // depth mask
    stencil.blueMask = 0x0001;   // stencil mask
    if (callback(&stencil, context) == kEnumStop) return kGraphicsOk;
    if (!GraphicsBackEndOffersPlainZBuffer()) return kGraphicsOk;
    PixelFormatDesc plain;
    plain.size = sizeof plain;
    plain.flags = kPixelFormatZBuffer;
    plain.bitCount = 16;
    plain.greenMask = 0xFFFF;
    // Nothing follows this offer, so the callback's answer is not looked at.
    callback(&plain, context);
    return kGraphicsOk;
}

GraphicsResult Graphics3D::CreateDevice(const Guid&, Surface* target, RenderDevice** out) {
    if (!out) return kInvalidParams;
    *out = nullptr;
    // Requiring pixels rules out the window-mode primary, which has none to draw into.
    if (!target || !(target->Caps() & kCaps3DDevice) || !target->Pixels() || target->Display() != display_) {
        return kInvalidParams;
    }
    if (GraphicsBackEndCallFails(GraphicsCall::CreateDevice)) return kGraphicsFailed;
    Owned<RenderDevice> device = MakeOwned<RenderDevice>();
    if (!device) return kOutOfMemory;
    // Each scratch array holds kMaxVertices entries, the same limit CreateVertexBuffer sets, so
    // the vertices of the largest buffer fit.
    device->screenScratch_ = MakeOwnedArray<raster::Vertex>(RenderDevice::kMaxVertices);
    device->clipScratch_ = MakeOwnedArray<ClipPosition>(RenderDevice::kMaxVertices);
    device->outcodeScratch_ = MakeOwnedArray<uint8_t>(RenderDevice::kMaxVertices);
    if (!device->screenScratch_ || !device->clipScratch_ || !device->outcodeScratch_ || !device->AllocateRecord()) {
        return kOutOfMemory;
    }
    RenderDevice* created = device.release();
    // No return below this line reports a failure, so the device never has to be taken off the
    // list again here.
    display_->devices_.Add(created, display_);
    created->Init(target);
    created->SetDrawingThreads(raster::RowBlockWorkers::DefaultThreads());
    *out = created;
    return kGraphicsOk;
}

GraphicsResult Graphics3D::CreateVertexBuffer(const VertexBufferDesc* desc, VertexBuffer** out, uint32_t flags) {
    if (!out) return kInvalidParams;
    *out = nullptr;
    if (!desc || desc->size != sizeof(VertexBufferDesc) || flags != 0) return kInvalidParams;
    // Whole codes are compared, not single bits: 0x1C4 and 0x112 pass, and either with one more
    // flag is refused.
    if (desc->fvf != kFvfModelVertex && desc->fvf != kFvfScreenVertex) return kInvalidVertexFormat;
    if (desc->vertexCount == 0 || desc->vertexCount > RenderDevice::kMaxVertices) return kInvalidParams;
    if (GraphicsBackEndCallFails(GraphicsCall::CreateVertexBuffer)) return kOutOfMemory;
    Owned<VertexBuffer> buffer = MakeOwned<VertexBuffer>();
    if (!buffer) return kOutOfMemory;
    buffer->caps_ = desc->caps;
    buffer->fvf_ = desc->fvf;
    buffer->vertexCount_ = desc->vertexCount;
    buffer->vertices_ = MakeOwnedArray<raster::Vertex>(desc->vertexCount);
    if (!buffer->vertices_) return kOutOfMemory;
    // Only the screen layout gets a clip position beside each vertex.
    if (desc->fvf == kFvfScreenVertex) {
        buffer->clip_ = MakeOwnedArray<ClipPosition>(desc->vertexCount);
        if (!buffer->clip_) return kOutOfMemory;
    }
    VertexBuffer* created = buffer.release();
    display_->vertexBuffers_.Add(created, display_);
    *out = created;
    return kGraphicsOk;
}
