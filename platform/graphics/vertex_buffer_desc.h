#pragma once
#include <cstdint>

// Describes a vertex buffer to create: `size` must be sizeof(VertexBufferDesc) (16), `fvf` one of
// the two layouts (kFvfModelVertex, kFvfScreenVertex), `vertexCount` 1 to 65536.
struct VertexBufferDesc {
    uint32_t size = 0;
    uint32_t caps = 0;          // kVertexBuffer*; stored only
    uint32_t fvf = 0;
    uint32_t vertexCount = 0;
};
static_assert(sizeof(VertexBufferDesc) == 16, "vertex buffer descriptions are 16 bytes");
