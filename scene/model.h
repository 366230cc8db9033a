#pragma once
// A model built from the "model" chunk of a model scene file: a source vertex buffer (position,
// smoothed normal, u, v), a screen vertex buffer the device fills when the model is drawn, faces
// sorted by texture into at most kMaxGroups draw groups, and 16-bit indices. Shared by every
// instance that shows it; ModelRegistry owns the record.

#include <cstdint>

#include "diag/owned.h"
#include "math/vector3.h"

class VertexBuffer;
struct Texture;

// One triangle of a built model.
struct ModelFace {
    uint32_t vertexIndices[3] = {};
    Vector3 normal;                 // unit normal, w 1; all zero (w 0) for a degenerate triangle
    float centre[3] = {};           // average of the three positions
    float sphereCentre[3] = {};     // a copy of centre
    float radius = 0.0f;            // largest distance from centre to the three positions
    Texture* texture = nullptr;     // not owned; none for texture index 0 or a picture not found
    uint32_t textureIndex = 0;      // into the model's texture names
};

// Consecutive sorted faces sharing one texture.
struct FaceGroup {
    uint32_t faceCount = 0;
    Texture* texture = nullptr;
};

struct TextureName {
    char name[256] = {};
};

struct Model {
    static constexpr uint32_t kMaxGroups = 8;
    static constexpr uint32_t kMaxVertices = 65536;   // 16-bit indices reach no further

    char name[256] = {};
    int16_t referenceCount = 0;
    uint32_t vertexCount = 0;
    VertexBuffer* sourceBuffer = nullptr;   // model layout, filled by Build
    VertexBuffer* screenBuffer = nullptr;   // screen layout, filled by drawing
    uint32_t faceCount = 0;
    OwnedArray<ModelFace> faces;
    uint32_t indexCount = 0;                // 3 x faceCount
    OwnedArray<uint16_t> indices;
    uint32_t groupCount = 0;
    FaceGroup groups[kMaxGroups];
    uint32_t textureCount = 0;
    OwnedArray<TextureName> textures;       // name 0 is "none"
    uint32_t materialIndex = 0;             // which of the three game materials draws it

    // Empty: no name, counts 0, no arrays or buffers, no users, material 0.
    void Init();
    // Builds from chunk 0 of the scene file at `path` (the name is kept either way). A file that
    // cannot be read, or that breaks the limits (a vertex index at or past the vertex count, a
    // texture index past the names, more than kMaxGroups textures, more than kMaxVertices vertices),
    // builds an empty model that draws nothing. Returns true.
    bool Build(const char* path);
    // Drops one user; the last one empties the name (so the registry no longer finds it) and frees
    // the arrays and buffers. The textures stay with their registry.
    void Release();
    // Frees the vertex buffers; harmless when there are none.
    void ReleaseBuffers();
};
