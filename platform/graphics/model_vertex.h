#pragma once
// The untransformed vertex layout kFvfModelVertex (0x112), 32 bytes: position, normal, texture
// coordinates. Transformed by world x view x projection and lit by the device.
struct ModelVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(ModelVertex) == 32, "model vertices are 32 bytes");
