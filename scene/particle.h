#pragma once
// One particle of a burst: a shard (one triangle of the burst model, flying out from the model's
// centre, spinning and shrinking) or a spark (drawn by the shared particle sprite).

#include <cstdint>

#include "math/matrix4.h"
#include "math/vector3.h"
#include "scene/model.h"

enum ParticleType : uint8_t { Shard = 1, Spark = 2 };

// A shard vertex in the model's source layout: position, normal, u, v.
struct ShardVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float nx = 0.0f, ny = 0.0f, nz = 0.0f;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(ShardVertex) == 32, "shard vertices are 32 bytes");

struct Particle {
    float position[3] = {};   // shard: centre relative to the system; spark: world position
    float rotation[3] = {};
    float scale = 1.0f;
    float scaleStep = 0.0f;   // 1 / lifetime, taken off scale every update
    float spin[3] = {};
    Vector3 direction;        // unit direction of motion
    float speed = 0.0f;
    uint32_t age = 0;
    uint32_t lifetime = 0;    // 30 to 44 updates
    uint8_t type = 0;
    uint8_t alive = 0;
    uint32_t vertexCount = 0;
    ShardVertex vertices[4];  // the triangle, relative to the shard's centre
    uint32_t faceCount = 0;
    ModelFace faces[2];
    uint32_t indexCount = 0;
    uint16_t indices[3] = {};
    Texture* texture = nullptr;   // not owned
    Matrix4 matrix;
};
