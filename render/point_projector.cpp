/*
 * Finds where a world point lands on the screen by letting the device transform a single vertex
 * and reading the result back. Create must have run before Project, and the camera's view must
 * already be set on the device. Project changes the world transform, so whoever draws next has to
 * set its own, as ModelInstance::Draw does.
 */
#include "render/point_projector.h"

#include "math/matrix4.h"
#include "platform/graphics/display_device.h"
#include "platform/graphics/graphics_constants.h"
#include "render/render_globals.h"

PointProjector GlobalPointProjector;

namespace {
VertexBuffer* CreateOneVertexBuffer() {
    VertexBufferDesc desc;
    desc.size = sizeof desc;
    desc.caps = kVertexBufferSystemMemory;
    desc.fvf = kFvfModelVertex;
    desc.vertexCount = 1;
    VertexBuffer* buffer = nullptr;
    GlobalRenderer.graphics3D->CreateVertexBuffer(&desc, &buffer, 0);
    return buffer;
}
}  // namespace

void PointProjector::Create() {
    if (!GlobalRenderer.graphics3D) return;
    // Lets a repeated Create replace the buffers instead of losing them.
    Release();
    destination = CreateOneVertexBuffer();
    source = CreateOneVertexBuffer();
}

void PointProjector::Release() {
    if (destination) destination->Release();
    if (source) source->Release();
    destination = nullptr;
    source = nullptr;
}

bool PointProjector::Project(float x, float y, float z, float& screenX, float& screenY, float& depth) {
    RenderDevice* device = GlobalRenderer.device;
    if (!destination || !source || !device) return false;
    void* data = nullptr;
    if (destination->Lock(kLockWait, &data, nullptr) == kGraphicsOk) {
        auto* vertex = static_cast<ModelVertex*>(data);
        vertex->x = x;
        vertex->y = y;
        vertex->z = z;
        destination->Unlock();
    }
    Matrix4 world;
    SetIdentity(world);
    Translate(world, x, y, z);
    device->SetTransform(TransformState::World, &world);
    // The source vertex at the origin becomes the point itself: a translation of (5, 2, 10)
    // carries it to (5, 2, 10). Without the clip flag, a point outside the view is still given
    // coordinates.
    destination->ProcessVertices(kVertexOpTransform, 0, 1, source, 0, device, 0);
    if (destination->Lock(kLockWait, &data, nullptr) != kGraphicsOk) return false;
    const auto* vertex = static_cast<const ModelVertex*>(data);
    screenX = vertex->x;
    screenY = vertex->y;
    depth = vertex->z;
    destination->Unlock();
    return true;
}
