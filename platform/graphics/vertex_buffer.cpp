/*
 * Hands out a vertex buffer's storage and fills it with vertices projected by a render device.
 * Lock and Unlock keep one flag, and ProcessVertices refuses to run while it is set on either
 * buffer. ProcessVertices checks its arguments, then leaves the arithmetic to the device's
 * ProcessModelVertices, keeping whole screen vertices or just positions according to this buffer's
 * layout. Lock also marks the clip positions unknown, and a full refill with kVertexOpClip makes
 * them known again.
 */
#include "platform/graphics/vertex_buffer.h"

#include "platform/graphics/graphics_constants.h"
#include "platform/graphics/render_device.h"

GraphicsResult VertexBuffer::Lock(uint32_t, void** data, uint32_t* size) {
    if (!data) return kInvalidParams;
    *data = nullptr;
    // The caller's pointer is already null here, so a refused second lock leaves it nothing to
    // write through.
    if (locked_) return kVertexBufferLocked;
    locked_ = true;
    clipValid_ = false;
    *data = vertices_.get();
    if (size) *size = vertexCount_ * 32;
    return kGraphicsOk;
}

GraphicsResult VertexBuffer::Unlock() {
    if (!locked_) return kNotLocked;
    locked_ = false;
    return kGraphicsOk;
}

GraphicsResult VertexBuffer::GetDesc(VertexBufferDesc* desc) const {
    if (!desc) return kInvalidParams;
    desc->size = sizeof(VertexBufferDesc);
    desc->caps = caps_;
    desc->fvf = fvf_;
    desc->vertexCount = vertexCount_;
    return kGraphicsOk;
}

GraphicsResult VertexBuffer::ProcessVertices(uint32_t operations, uint32_t destinationIndex, uint32_t count,
                                             VertexBuffer* source, uint32_t sourceIndex, RenderDevice* device,
                                             uint32_t) {
    if (!source || !device || !(operations & kVertexOpTransform)) return kInvalidParams;
    if (source->fvf_ != kFvfModelVertex) return kInvalidVertexFormat;
    if (locked_ || source->locked_) return kVertexBufferLocked;
    if (count == 0) return kGraphicsOk;
    // The sums are made in 64 bits because 32 would wrap: index 0xFFFFFFFF with count 2 would come
    // to 1 and pass.
    if (static_cast<uint64_t>(destinationIndex) + count > vertexCount_ ||
        static_cast<uint64_t>(sourceIndex) + count > source->vertexCount_) {
        return kInvalidParams;
    }
    const bool light = (operations & kVertexOpLighting) != 0;
    const bool extents = (operations & kVertexOpExtents) != 0;
    const auto* from = reinterpret_cast<const ModelVertex*>(source->vertices_.get()) + sourceIndex;
    if (fvf_ == kFvfScreenVertex) {
        const bool clip = (operations & kVertexOpClip) != 0;
        device->ProcessModelVertices(from, count, light, vertices_.get() + destinationIndex,
                                     clip_.get() + destinationIndex, extents);
        // Clip positions describe the whole buffer only when every vertex has them; a partial
        // refill keeps them valid only if they were valid before.
        if (!clip) clipValid_ = false;
        else if (destinationIndex == 0 && count == vertexCount_) clipValid_ = true;
        return kGraphicsOk;
    }
    // A model-vertex destination receives the screen position over its own position.
    for (uint32_t i = 0; i < count; ++i) {
        raster::Vertex screen;
        // Goes through a temporary because the device writes a whole screen vertex, while the rest
        // of the destination's model vertex must stay. Lighting is off since the colours are
        // dropped.
        device->ProcessModelVertices(from + i, 1, false, &screen, nullptr, extents);
        auto& to = reinterpret_cast<ModelVertex*>(vertices_.get())[destinationIndex + i];
        to.x = screen.x;
        to.y = screen.y;
        to.z = screen.z;
    }
    return kGraphicsOk;
}
