#pragma once
// Projects one world point through the device's own transformation, so a lens flare follows exactly
// what the device shows: two one-vertex buffers in the model layout, the destination (written with
// the point, then overwritten with its screen position) and the source (holding the origin, never
// written, carried to the point by the world translation).

#include <cstdint>

class VertexBuffer;

struct PointProjector {
    VertexBuffer* destination = nullptr;
    VertexBuffer* source = nullptr;

    // Creates both buffers through the renderer's 3D object, destination first. Does nothing when
    // that object does not exist (a failed CreateRender); results are not checked otherwise.
    void Create();
    // Releases both buffers; harmless when never created or already released.
    void Release();
    // Screen x, y and depth of world point (x, y, z) under the device's current view, projection and
    // viewport. Leaves the device's world transform at that translation. False, with the outputs
    // untouched, when the projector or the device does not exist.
    bool Project(float x, float y, float z, float& screenX, float& screenY, float& depth);
};
