// Art preview for whoever works on the content: run in a generated game folder, it writes PNG
// copies of pictures and a contact sheet of every model, drawn from the game camera's angle with
// the scene light, back faces culled by the game's winding rule. Not part of the game or tests.
//
//   art_preview OUTPUT_FOLDER [PICTURE_DATA_PATH ...]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "content/art/art_vec.h"
#include "content/art/tests/bmp_reader.h"
#include "scene/scene_file.h"
#include "tests/support/golden_image.h"

namespace {

struct View {
    const char* path;
    float yaw;       // the game's turn about y (aliens and alien shots face the player)
    float distance;  // camera distance from the model's centre
    float pitch;     // 0.8 looks down like the game camera
};

ArtVec RotY(const ArtVec& v, float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

void DrawModel(GoldenPicture& sheet, int left, int top, int size, const View& view) {
    SceneFile file;
    file.Init();
    if (!file.Read(view.path) || file.chunkCount == 0) {
        std::fprintf(stderr, "cannot read %s\n", view.path);
        return;
    }
    const ModelPayload& model = file.chunks[0].model;
    std::map<int, BmpPicture> textures;
    for (uint32_t t = 1; t < model.textureCount; ++t) {
        const std::string path = std::string("Data\\textures\\") + model.textureNames.Name(t);
        std::string error = ReadBmp(path.c_str(), textures[static_cast<int>(t)]);
        if (!error.empty()) std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    }
    std::vector<ArtVec> world(model.vertexCount);
    for (uint32_t i = 0; i < model.vertexCount; ++i) {
        world[i] = RotY({model.vertices[i].x, model.vertices[i].y, model.vertices[i].z}, view.yaw);
    }
    // Camera: looking down by `pitch`, from -z like the game's.
    const ArtVec forward{0.0f, -std::sin(view.pitch), std::cos(view.pitch)};
    const ArtVec up{0.0f, std::cos(view.pitch), std::sin(view.pitch)};
    const ArtVec right{1.0f, 0.0f, 0.0f};
    const ArtVec eye = forward * -view.distance;
    const ArtVec light = ArtVec{0.0f, -1.0f, 1.0f}.Normalized();
    std::vector<float> depth(static_cast<size_t>(size) * size, 1e30f);
    const float focal = size * 0.5f / std::tan(0.5f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) sheet.pixels[static_cast<size_t>(top + y) * sheet.width + left + x] = 0x101018;
    }
    for (uint32_t f = 0; f < model.faceCount; ++f) {
        const ChunkFace& face = model.faces[f];
        const ArtVec p[3] = {world[face.vertex[0]], world[face.vertex[1]], world[face.vertex[2]]};
        const ArtVec normal = Cross(p[1] - p[0], p[2] - p[0]).Normalized();
        if (Dot(normal, (p[0] - eye)) >= 0.0f) continue;  // facing away: culled as the game would
        float sx[3], sy[3], sz[3];
        for (int k = 0; k < 3; ++k) {
            const ArtVec d = p[k] - eye;
            sz[k] = Dot(d, forward);
            sx[k] = size * 0.5f + Dot(d, right) / sz[k] * focal;
            sy[k] = size * 0.5f - Dot(d, up) / sz[k] * focal;
        }
        const float shade = std::clamp(-Dot(normal, light) * 1.2f, 0.0f, 1.0f) * 0.85f + 0.15f;
        const int x0 = std::max(0, static_cast<int>(std::min({sx[0], sx[1], sx[2]})));
        const int x1 = std::min(size - 1, static_cast<int>(std::max({sx[0], sx[1], sx[2]})) + 1);
        const int y0 = std::max(0, static_cast<int>(std::min({sy[0], sy[1], sy[2]})));
        const int y1 = std::min(size - 1, static_cast<int>(std::max({sy[0], sy[1], sy[2]})) + 1);
        const float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
        if (std::fabs(area) < 1e-6f) continue;
        const BmpPicture* texture = textures.count(face.texture) ? &textures[face.texture] : nullptr;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                const float w0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
                const float w1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const float z = w0 * sz[0] + w1 * sz[1] + w2 * sz[2];
                float& stored = depth[static_cast<size_t>(y) * size + x];
                if (z >= stored) continue;
                stored = z;
                uint32_t rgb = 0xC0C0C0;
                if (texture && texture->width > 0) {
                    const ChunkVertex* v[3] = {&model.vertices[face.vertex[0]], &model.vertices[face.vertex[1]],
                                               &model.vertices[face.vertex[2]]};
                    float u = w0 * v[0]->u + w1 * v[1]->u + w2 * v[2]->u;
                    float t = w0 * v[0]->v + w1 * v[1]->v + w2 * v[2]->v;
                    u -= std::floor(u), t -= std::floor(t);
                    rgb = texture->Rgb(std::min(texture->width - 1, static_cast<int>(u * texture->width)),
                                       std::min(texture->height - 1, static_cast<int>(t * texture->height)));
                }
                const uint32_t r = static_cast<uint32_t>(((rgb >> 16) & 255) * shade);
                const uint32_t g = static_cast<uint32_t>(((rgb >> 8) & 255) * shade);
                const uint32_t b = static_cast<uint32_t>((rgb & 255) * shade);
                sheet.pixels[static_cast<size_t>(top + y) * sheet.width + left + x] = (r << 16) | (g << 8) | b;
            }
        }
    }
    file.Release();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [PICTURE ...]\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    for (int i = 2; i < argc; ++i) {
        BmpPicture bmp;
        const std::string error = ReadBmp(argv[i], bmp);
        if (!error.empty()) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
            continue;
        }
        GoldenPicture png;
        png.width = bmp.width;
        png.height = bmp.height;
        for (int y = 0; y < bmp.height; ++y) {
            for (int x = 0; x < bmp.width; ++x) png.pixels.push_back(bmp.IsCyan(x, y) ? 0xFF00FF : bmp.Rgb(x, y));
        }
        std::string name = argv[i];
        name = name.substr(name.find_last_of("/\\") + 1);
        WritePng(out + "/" + name + ".png", png);
    }
    static const View kViews[] = {
        {"Data/models\\ship.vlf", 0.0f, 16.0f, 0.8f},        {"Data/models\\shipshield.vlf", 0.0f, 20.0f, 0.8f},
        {"Data/models\\squid.vlf", 3.141f, 18.0f, 0.8f},     {"Data/models\\face.vlf", 3.141f, 18.0f, 0.8f},
        {"Data/models\\legs.vlf", 3.141f, 18.0f, 0.8f},      {"Data/models\\scorpion.vlf", 3.141f, 18.0f, 0.8f},
        {"Data/models\\octo.vlf", 3.141f, 18.0f, 0.8f},      {"Data/models\\Shield.vlf", 0.0f, 20.0f, 0.8f},
        {"Data/models\\Laser.vlf", 0.0f, 10.0f, 0.8f},       {"Data/models\\Laser2.vlf", 3.141f, 10.0f, 0.8f},
        {"Data/models\\SuperPlasma.vlf", 0.0f, 12.0f, 0.8f}, {"Data/Models\\ExtraShipCap.vlf", 0.3f, 8.0f, 0.8f},
        {"Data/Models\\PowerMeterCap.vlf", 0.3f, 8.0f, 0.8f}, {"Data/Models\\ShieldCap.vlf", 0.3f, 8.0f, 0.8f},
        {"Data/Models\\GenericCap.vlf", 0.3f, 8.0f, 0.8f},   {"Data/models\\Earth.vlf", 0.0f, 150.0f, 0.3f},
        {"Data/models\\Backdrop.vlf", 0.0f, 420.0f, 1.57f},  {"Data/billboards\\Explosion1.vlf", 0.0f, 20.0f, 0.0f},
    };
    const int cell = 256, columns = 6;
    const int count = static_cast<int>(sizeof kViews / sizeof kViews[0]);
    GoldenPicture sheet;
    sheet.width = cell * columns;
    sheet.height = cell * ((count + columns - 1) / columns);
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, 0);
    for (int i = 0; i < count; ++i) DrawModel(sheet, (i % columns) * cell, (i / columns) * cell, cell, kViews[i]);
    WritePng(out + "/models.png", sheet);
    return 0;
}
