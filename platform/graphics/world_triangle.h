#pragma once
// One triangle of model vertices under a world matrix of its own, with a texture of its own (an
// explosion's shard): an item of RenderDevice::DrawWorldTriangles.

#include <cstdint>

#include "math/matrix4.h"
#include "platform/graphics/model_vertex.h"

class Surface;

struct WorldTriangle {
    const Matrix4* world = nullptr;        // as SetTransform(World)
    Surface* texture = nullptr;            // as SetTexture(0); nullptr draws untextured
    const void* vertices = nullptr;        // three, laid out as ModelVertex (kFvfModelVertex)
    const uint16_t* indices = nullptr;     // three; one at 3 or more skips the triangle
};
