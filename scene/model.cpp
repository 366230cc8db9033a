/*
 * Turns the mesh of a scene file into a record the device can draw. Build copies the first chunk's
 * vertices and faces, swaps texture indices for shared textures, sorts the faces by texture, and
 * takes the draw groups and index list from that order. Face normals come next, because the
 * smoothed vertex normals are averaged from them, and the finished vertices go into the source
 * buffer last. The buffers are raw pointers freed by hand, while the arrays free themselves. Build
 * expects a record fresh from Init, and Release empties it again for the last user.
 */
#include "scene/model.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/graphics/graphics_3d.h"
#include "platform/graphics/graphics_constants.h"
#include "platform/graphics/vertex_buffer.h"
#include "render/render_globals.h"
#include "render/texture.h"
#include "scene/scene_file.h"
#include "scene/scene_globals.h"

namespace {
// The source buffer's 32-byte vertex (the device's model layout).
struct SourceVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(SourceVertex) == 32, "source vertices are 32 bytes");

// Gives null without a device, for no vertices, or when the call leaves the pointer unset, so
// users of either buffer must test it.
VertexBuffer* CreateBuffer(uint32_t caps, uint32_t fvf, uint32_t count) {
    if (!GlobalRenderer.graphics3D || count == 0) return nullptr;
    VertexBufferDesc desc;
    desc.size = sizeof desc;
    desc.caps = caps;
    desc.fvf = fvf;
    desc.vertexCount = count;
    VertexBuffer* buffer = nullptr;
    GlobalRenderer.graphics3D->CreateVertexBuffer(&desc, &buffer, 0);
    return buffer;
}

// Whether the chunk keeps every limit the built model relies on: indices inside the vertices and
// the texture names (0, "no texture", is always allowed), few enough vertices for 16-bit indices,
// and at most kMaxGroups distinct textures (one draw group each once sorted).
bool WithinLimits(const ModelPayload& chunk) {
    if (chunk.vertexCount > Model::kMaxVertices) return false;
    if (chunk.faceCount > 0 && (!chunk.faces || chunk.vertexCount == 0 || !chunk.vertices)) return false;
    uint32_t usedIndices[Model::kMaxGroups + 1] = {};
    uint32_t distinct = 0;
    for (uint32_t f = 0; f < chunk.faceCount; ++f) {
        const ChunkFace& face = chunk.faces[f];
        for (int k = 0; k < 3; ++k) {
            // The cast turns a negative index into a huge one, so a single comparison covers both
            // ends: -1 becomes 4294967295 and fails.
            if (static_cast<uint32_t>(face.vertex[k]) >= chunk.vertexCount) return false;
        }
        const uint32_t t = static_cast<uint32_t>(face.texture);
        if (t != 0 && t >= chunk.textureCount) return false;
        bool seen = false;
        for (uint32_t i = 0; i < distinct; ++i) seen = seen || usedIndices[i] == t;
        if (!seen) {
            // Untextured faces take a group too, so index 0 counts here: seven textures and some
            // untextured faces fill the eight groups, and one more index fails.
            if (distinct == Model::kMaxGroups) return false;
            usedIndices[distinct++] = t;
        }
    }
    return true;
}

float Distance(const float a[3], const float b[3]) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
}  // namespace

void Model::Init() {
    // The buffers must go first, since the assignment below overwrites their pointers without
    // releasing them.
    ReleaseBuffers();
    *this = Model{};
}

void Model::ReleaseBuffers() {
    if (sourceBuffer) sourceBuffer->Release();
    if (screenBuffer) screenBuffer->Release();
    sourceBuffer = nullptr;
    screenBuffer = nullptr;
}

bool Model::Build(const char* path) {
    SceneFile file;
    file.Init();
    const bool read = file.Read(path);
    // The name is stored before the outcome is acted on, so an unreadable path still has a record
    // that Find can return.
    std::snprintf(name, sizeof name, "%s", path);
    if (!read || file.chunkCount == 0 || !WithinLimits(file.chunks[0].model)) {
        file.Release();
        return true;  // an empty model: nothing to draw
    }
    // A reference into the file's own memory, which is why the file is released only after its
    // last use.
    const ModelPayload& chunk = file.chunks[0].model;

    vertexCount = chunk.vertexCount;
    faceCount = chunk.faceCount;
    textureCount = chunk.textureCount;
    faces = MakeOwnedArray<ModelFace>(faceCount);
    indices = MakeOwnedArray<uint16_t>(3ull * faceCount);
    textures = MakeOwnedArray<TextureName>(textureCount);
    OwnedArray<SourceVertex> vertices = MakeOwnedArray<SourceVertex>(vertexCount);
    OwnedArray<Texture*> loaded = MakeOwnedArray<Texture*>(textureCount);
    // A null array counts as a failure only where its count is not zero. The counts drop to zero
    // together with the arrays, leaving the same empty model as an unreadable file.
    if ((faceCount && (!faces || !indices)) || (textureCount && (!textures || !loaded)) ||
        (vertexCount && !vertices)) {
        faces.reset();
        indices.reset();
        textures.reset();
        vertexCount = faceCount = textureCount = 0;
        file.Release();
        return true;
    }

    for (uint32_t i = 0; i < vertexCount; ++i) {
        const auto& in = chunk.vertices[i];
        vertices[i] = SourceVertex{in.x, in.y, in.z, 0.0f, 0.0f, 0.0f, in.u, in.v};
    }
    for (uint32_t f = 0; f < faceCount; ++f) {
        for (int k = 0; k < 3; ++k) faces[f].vertexIndices[k] = static_cast<uint32_t>(chunk.faces[f].vertex[k]);
        faces[f].textureIndex = static_cast<uint32_t>(chunk.faces[f].texture);
    }

    // Texture names; name 0 means "no texture". Every other name is shared through the registry.
    for (uint32_t t = 0; t < textureCount; ++t) {
        std::snprintf(textures[t].name, sizeof textures[t].name, "%s", t == 0 ? "none" : chunk.textureNames.Name(t));
    }
    for (uint32_t t = 1; t < textureCount; ++t) {
        char full[256];
        std::snprintf(full, sizeof full, "Data\\textures\\%s", chunk.textureNames.Name(t));
        Texture* texture = GlobalTextureRegistry.Find(full);
        if (!texture) texture = GlobalTextureRegistry.Load(full, nullptr);
        loaded[t] = texture;
    }
    for (uint32_t f = 0; f < faceCount; ++f) {
        const uint32_t t = faces[f].textureIndex;
        // Index 0 is tested first because the loading loop starts at 1, and the array has no
        // entries at all when the file names no textures.
        faces[f].texture = t == 0 ? nullptr : loaded[t];
    }

    // Stable sort by texture index: a face moves down only past faces of a greater index.
    for (bool swapped = true; swapped;) {
        // Indices 2, 1, 2, 1 become 1, 2, 1, 2 after one pass and 1, 1, 2, 2 after the second; a
        // third pass swaps nothing and ends the loop.
        swapped = false;
        for (uint32_t i = 1; i < faceCount; ++i) {
            if (faces[i].textureIndex < faces[i - 1].textureIndex) {
                const ModelFace held = faces[i];
                faces[i] = faces[i - 1];
                faces[i - 1] = held;
                swapped = true;
            }
        }
    }

    groupCount = 0;
    for (uint32_t f = 0; f < faceCount; ++f) {
        // Opens a group wherever the index changes, so sorted indices 0, 0, 3 give groups of 2 and
        // 1 faces. Unsorted faces could open more groups than the array holds; after the sort, the
        // limit checked in WithinLimits bounds them.
        if (f == 0 || faces[f].textureIndex != faces[f - 1].textureIndex) {
            groups[groupCount].faceCount = 0;
            groups[groupCount].texture = faces[f].texture;
            ++groupCount;
        }
        ++groups[groupCount - 1].faceCount;
    }

    indexCount = 3 * faceCount;
    for (uint32_t f = 0; f < faceCount; ++f) {
        // The narrowing loses nothing: at most 65536 vertices means the largest index is 65535.
        // The indices follow the sorted faces, so each group covers one unbroken run of them.
        for (int k = 0; k < 3; ++k) indices[3 * f + k] = static_cast<uint16_t>(faces[f].vertexIndices[k]);
    }

    for (uint32_t f = 0; f < faceCount; ++f) {
        ModelFace& face = faces[f];
        const SourceVertex& a = vertices[face.vertexIndices[0]];
        const SourceVertex& b = vertices[face.vertexIndices[1]];
        const SourceVertex& c = vertices[face.vertexIndices[2]];
        Vector3 ab, ac;
        ab.Set(b.x - a.x, b.y - a.y, b.z - a.z, 0.0f);
        ac.Set(c.x - a.x, c.y - a.y, c.z - a.z, 0.0f);
        Cross(ab, ac, face.normal);
        face.normal.w = 0.0f;
        face.normal.ComputeLength();
        face.normal.Normalize();  // a degenerate triangle keeps (0, 0, 0) and length 0
        const float p[3][3] = {{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}};
        for (int k = 0; k < 3; ++k) {
            face.centre[k] = (p[0][k] + p[1][k] + p[2][k]) / 3.0f;
            face.sphereCentre[k] = face.centre[k];
        }
        // Grows to the farthest corner, so the sphere around the centre holds the whole triangle.
        face.radius = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const float d = Distance(p[k], face.centre);
            if (d > face.radius) face.radius = d;
        }
    }

    // Smoothed normals: the average of the normals of every face touching the vertex's position
    // (exactly), so vertices that share a position share a normal whatever their u, v. A vertex no
    // face touches keeps (0, 0, 0).
    for (uint32_t v = 0; v < vertexCount; ++v) {
        SourceVertex& vertex = vertices[v];
        float sum[3] = {0.0f, 0.0f, 0.0f};
        uint32_t n = 0;
        for (uint32_t f = 0; f < faceCount; ++f) {
            bool touches = false;
            // Stops at the first matching corner, so a face adds its normal once even if two of
            // its corners share this position.
            for (int k = 0; k < 3 && !touches; ++k) {
                const SourceVertex& corner = vertices[faces[f].vertexIndices[k]];
                touches = corner.x == vertex.x && corner.y == vertex.y && corner.z == vertex.z;
            }
            if (!touches) continue;
            sum[0] += faces[f].normal.x;
            sum[1] += faces[f].normal.y;
            sum[2] += faces[f].normal.z;
            ++n;
        }
        if (n > 0) {
            vertex.nx = sum[0] / static_cast<float>(n);
            vertex.ny = sum[1] / static_cast<float>(n);
            vertex.nz = sum[2] / static_cast<float>(n);
        }
    }

    sourceBuffer = CreateBuffer(kVertexBufferSystemMemory, kFvfModelVertex, vertexCount);
    screenBuffer = CreateBuffer(0, kFvfScreenVertex, vertexCount);
    void* data = nullptr;
    if (sourceBuffer && sourceBuffer->Lock(kLockWait, &data, nullptr) == kGraphicsOk) {
        // The copy is byte for byte, so SourceVertex has to match the layout the buffer was
        // created with.
        std::memcpy(data, vertices.get(), sizeof(SourceVertex) * vertexCount);
        sourceBuffer->Unlock();
    }
    file.Release();
    return true;
}

void Model::Release() {
    --referenceCount;
    if (referenceCount > 0) return;
    name[0] = '\0';
    faceCount = 0;
    faces.reset();
    indexCount = 0;
    indices.reset();
    textureCount = 0;
    textures.reset();
    groupCount = 0;
    vertexCount = 0;
    ReleaseBuffers();
}
