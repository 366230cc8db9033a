#pragma once
// A buffer of vertices in one of the two layouts (kFvfModelVertex or kFvfScreenVertex). A
// screen-vertex buffer filled by ProcessVertices with kVertexOpClip also keeps each vertex's
// homogeneous position, so drawing it clips triangles against the near plane exactly; any Lock
// forgets those positions (the caller may have moved the vertices).

#include <cstdint>

#include "diag/owned.h"
#include "platform/graphics/device_child.h"
#include "platform/graphics/graphics_result.h"
#include "platform/graphics/raster/rasterizer.h"
#include "platform/graphics/vertex_buffer_desc.h"

class DisplayDevice;
class RenderDevice;

// A vertex in clip space, before the divide by w.
struct ClipPosition {
    float x, y, z, w;
};

// Counted references: the creator holds one; the last Release frees the buffer.
class VertexBuffer : public DeviceChild<VertexBuffer> {
public:
    // The whole buffer for reading and writing; `size` (may be nullptr) gets its bytes. A locked
    // buffer refuses a second lock, drawing and ProcessVertices (kVertexBufferLocked).
    GraphicsResult Lock(uint32_t flags, void** data, uint32_t* size);
    GraphicsResult Unlock();
    GraphicsResult GetDesc(VertexBufferDesc* desc) const;

    // Transforms `count` vertices of `source` (a model-vertex buffer) from `sourceIndex` by the
    // device's world x view x projection and viewport into this buffer from `destinationIndex`.
    // kVertexOpLighting lights them (else diffuse white); kVertexOpClip keeps clip positions for
    // drawing; kVertexOpExtents widens the device's extents. Into a screen-vertex buffer: x, y, z,
    // rhw, diffuse, specular, u, v. Into a model-vertex buffer: the screen x, y, z only, written
    // over the position (how a single point is projected). Ranges must lie inside both buffers.
    GraphicsResult ProcessVertices(uint32_t operations, uint32_t destinationIndex, uint32_t count,
                                   VertexBuffer* source, uint32_t sourceIndex, RenderDevice* device,
                                   uint32_t flags);

    // For the device.
    uint32_t Format() const { return fvf_; }
    uint32_t VertexCount() const { return vertexCount_; }
    bool IsLocked() const { return locked_; }
    const void* Vertices() const { return vertices_.get(); }
    void* MutableVertices() { return vertices_.get(); }
    // Clip positions of the vertices, or nullptr when they are not known.
    const ClipPosition* ClipPositions() const { return clipValid_ ? clip_.get() : nullptr; }

private:
    friend class Graphics3D;
    uint32_t caps_ = 0;
    uint32_t fvf_ = 0;
    uint32_t vertexCount_ = 0;
    bool locked_ = false;
    bool clipValid_ = false;
    OwnedArray<raster::Vertex> vertices_;  // vertexCount_ x 32 bytes, either layout
    OwnedArray<ClipPosition> clip_;     // screen-vertex buffers only
};
