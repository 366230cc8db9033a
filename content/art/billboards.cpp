// The billboards: the explosion, a quad with a 16-frame animated fireball, and the spark that
// particle bursts scatter. Billboards face the camera with their -z side and are drawn
// additively, so their pictures are light on black.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "content/art/art_random.h"
#include "content/art/data_folders.h"
#include "content/art/mesh_builder.h"
#include "content/art/model_set.h"
#include "content/art/model_textures.h"
#include "diag/owned.h"
#include "scene/scene_file.h"

namespace {

constexpr int kExplosionFrames = 16;

// Frame `index` of the fireball: it swells, burns from white through orange to dull red, breaks
// up and fades, with a thin shock ring racing ahead of it.
RgbImage PaintExplosionFrame(int index) {
    const int size = 128;
    const float t = static_cast<float>(index) / (kExplosionFrames - 1);
    RgbImage image(size, size);
    const float radius = 0.25f + 0.6f * std::sqrt(t);
    const float ring = 0.3f + 0.75f * t;
    const float fade = 1.0f - t * t;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size * 2.0f - 1.0f, dy = (y + 0.5f) / size * 2.0f - 1.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Turbulence that drifts outward as the fireball grows.
            const float n = Fractal2(dx * 3.0f + 10.0f, dy * 3.0f + 10.0f + t * 1.5f, 4, 1001u);
            const float body = std::clamp((radius * (0.75f + 0.5f * n) - d) / (radius * 0.6f), 0.0f, 1.0f);
            const float heat = std::clamp(body * (1.3f - t) + (n - 0.5f) * 0.3f, 0.0f, 1.0f);
            Rgb c;
            if (heat > 0.66f) c = MixRgb(HexRgb(0xFFC040), HexRgb(0xFFFFE0), (heat - 0.66f) * 3.0f);
            else if (heat > 0.33f) c = MixRgb(HexRgb(0xE04010), HexRgb(0xFFC040), (heat - 0.33f) * 3.0f);
            else c = MixRgb(HexRgb(0x300804), HexRgb(0xE04010), heat * 3.0f);
            c = c * (body * fade);
            const float shock = std::exp(-std::pow((d - ring) / 0.035f, 2.0f)) * (1.0f - t) * 0.6f;
            c = c + HexRgb(0xFFD0A0) * shock;
            // Nothing may reach the square's edge: the quad must not show.
            const float edge = std::clamp((1.0f - d) * 6.0f, 0.0f, 1.0f);
            image.At(x, y) = c * edge;
        }
    }
    return image;
}

bool WriteExplosion() {
    bool ok = true;
    std::string frameNames[kExplosionFrames];
    for (int i = 0; i < kExplosionFrames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Explosion%02d.bmp", i + 1);
        ok = WriteModelTexture(name, PaintExplosionFrame(i)) && ok;
        frameNames[i] = std::string("Data\\textures\\") + name;
    }
    // The companion of "Explosion01.bmp": its name less the frame number and extension, ".vlf".
    SceneFile animation;
    animation.Init();
    SceneChunk* chunk = animation.AddChunk();
    const char* names[kExplosionFrames];
    for (int i = 0; i < kExplosionFrames; ++i) names[i] = frameNames[i].c_str();
    ok = chunk != nullptr && ok;
    if (chunk) {
        chunk->Init("texture", static_cast<int32_t>(animation.chunkCount));
        ok = chunk->texture.frameNames.Assign(names, kExplosionFrames) && ok;
        chunk->texture.frameCount = kExplosionFrames;
        chunk->texture.frameTime = 1.0f;
        ok = animation.Write("Data\\textures\\Explosion.vlf") && ok;
    }
    animation.Release();
    MeshBuilder mesh;
    const int tex = mesh.Texture("Explosion01.bmp");
    const float half = 7.0f;
    const int a = mesh.AddVertex({-half, half, 0.0f}, 0.0f, 0.0f);
    const int b = mesh.AddVertex({half, half, 0.0f}, 1.0f, 0.0f);
    const int c = mesh.AddVertex({half, -half, 0.0f}, 1.0f, 1.0f);
    const int d = mesh.AddVertex({-half, -half, 0.0f}, 0.0f, 1.0f);
    mesh.AddQuad(a, b, c, d, tex, {0.0f, 0.0f, -1.0f});
    return mesh.Write("Data/billboards\\Explosion1.vlf") && ok;
}

bool WriteSpark() {
    RgbImage image(32, 32);
    image.AddGlow(16.0f, 16.0f, 16.0f, HexRgb(0xFF9030), 2.0f);
    image.AddGlow(16.0f, 16.0f, 6.0f, HexRgb(0xFFF8D0), 1.0f);
    for (int k = -12; k <= 12; ++k) {
        const float fade = 0.5f * (1.0f - std::fabs(static_cast<float>(k)) / 13.0f);
        image.AddLight(16 + k, 16, HexRgb(0xFFD080) * fade);
        image.AddLight(16, 16 + k, HexRgb(0xFFD080) * fade);
    }
    if (!WriteModelTexture("spark.bmp", image)) return false;
    MeshBuilder mesh;
    const int tex = mesh.Texture("spark.bmp");
    const float half = 0.9f;
    const int a = mesh.AddVertex({-half, half, 0.0f}, 0.0f, 0.0f);
    const int b = mesh.AddVertex({half, half, 0.0f}, 1.0f, 0.0f);
    const int c = mesh.AddVertex({half, -half, 0.0f}, 1.0f, 1.0f);
    const int d = mesh.AddVertex({-half, -half, 0.0f}, 0.0f, 1.0f);
    mesh.AddQuad(a, b, c, d, tex, {0.0f, 0.0f, -1.0f});
    return mesh.Write("Data/billboards\\particle01.vlf");
}

}  // namespace

bool WriteBillboards() {
    if (!MakeDataFolder(kBillboardsFolder)) return false;
    bool ok = WriteExplosion();
    ok = WriteSpark() && ok;
    return ok;
}
