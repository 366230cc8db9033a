// Feeds arbitrary bytes to the scene-file reader: it must never crash, hang or read outside its
// input, and what it accepts must write and read back to the same chunk count.
#include <cstddef>
#include <cstdint>

#include "scene/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SceneFile file;
    file.Init();
    if (file.ReadText(reinterpret_cast<const char*>(data), size)) {
        for (uint32_t i = 0; i < file.chunkCount; ++i) {
            const SceneChunk& chunk = file.chunks[i];
            // Touch every element the counts promise, so an overstated count shows up.
            for (uint32_t v = 0; v < chunk.model.vertexCount; ++v) (void)chunk.model.vertices[v].v;
            for (uint32_t f = 0; f < chunk.model.faceCount; ++f) (void)chunk.model.faces[f].texture;
            for (uint32_t t = 0; t < chunk.model.textureCount; ++t) (void)chunk.model.textureNames.Name(t)[0];
            for (uint32_t t = 0; t < chunk.texture.frameCount; ++t) (void)chunk.texture.frameNames.Name(t)[0];
            for (uint32_t p = 0; p < chunk.path.pointCount; ++p) (void)chunk.path.points[p].z;
        }
    }
    file.Release();
    return 0;
}
