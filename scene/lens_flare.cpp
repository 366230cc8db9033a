/*
 * Loads a set of flares from a scene file and strings them along the line from a projected bright
 * point through the screen centre. Load fills the flares, Update projects the point, places them
 * and sets kVisible, and Draw shows them if a flag is set.
 */
#include "scene/lens_flare.h"

#include "render/render_globals.h"
#include "scene/scene_file.h"

void LensFlare::Init() {
    flags = 0;
    flareCount = 0;
}

void LensFlare::Load(const char* path) {
    Release();
    SceneFile file;
    file.Init();
    if (!file.Read(path) || file.chunkCount == 0) {
        file.Release();
        return;
    }
    // Chunk 0 holds the count and the flares follow it, so a count of 5 in a file of 4 chunks is
    // cut to 3. The check for no chunks above keeps chunkCount - 1 from wrapping.
    uint32_t count = file.chunks[0].lensFlare.flareCount;
    if (count > kMaxFlares) count = kMaxFlares;
    if (count > file.chunkCount - 1) count = file.chunkCount - 1;
    flareCount = static_cast<uint8_t>(count);
    for (uint32_t i = 0; i < count; ++i) {
        const FlarePayload& chunk = file.chunks[i + 1].flare;
        flares[i].Init(chunk.position, chunk.size, chunk.red, chunk.green, chunk.blue, chunk.alpha);
        flares[i].SetTexture(chunk.textureName);
    }
    file.Release();
}

void LensFlare::Update(float x, float y, float z) {
    float screenX = 0.0f, screenY = 0.0f, depth = 0.0f;
    if (!GlobalPointProjector.Project(x, y, z, screenX, screenY, depth)) {
        flags &= ~kVisible;
        return;
    }
    flags |= kVisible;
    if (ScreenLeft <= screenX && screenX <= ScreenWidth && ScreenTop <= screenY && screenY <= ScreenHeight) {
        const float dx = screenX - ScreenCentreX;
        const float dy = screenY - ScreenCentreY;
        for (uint32_t i = 0; i < flareCount; ++i) {
            // With the centre at 320 and the point at 420, position -0.5 gives 100 x -0.5 + 320 =
            // 270.
            flares[i].screenX = dx * flares[i].position + ScreenCentreX;
            flares[i].screenY = dy * flares[i].position + ScreenCentreY;
            flares[i].Place();
        }
    } else {
        flags &= ~kVisible;
    }
}

void LensFlare::Draw() {
    if (flags == 0) return;
    for (uint32_t i = 0; i < flareCount; ++i) flares[i].Draw();
}

void LensFlare::Release() {
    for (uint32_t i = 0; i < kMaxFlares; ++i) flares[i].Release();
    flareCount = 0;
    flags = 0;
}
