#pragma once
// "model" chunk: a triangle mesh. Indices are kept as read; model building checks their limits.

#include <cstdint>
#include <cstdio>

#include "scene/name_list.h"

class SceneTextReader;

struct ChunkVertex {
    float x, y, z;  // model space
    float u, v;
};

struct ChunkFace {
    int32_t vertex[3];
    int32_t texture;  // index into textureNames; 0 means untextured
};

struct ModelPayload {
    uint32_t vertexCount = 0;
    OwnedArray<ChunkVertex> vertices;
    uint32_t faceCount = 0;
    OwnedArray<ChunkFace> faces;
    uint32_t textureCount = 0;
    NameList textureNames;    // name 0 stands for no texture; 1 and up are under "Data\textures\"

    void Init();
    void Release();
    bool Read(SceneTextReader& reader);
    void Write(FILE* file) const;
};
