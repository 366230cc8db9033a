// The rock shields, the backdrop and the Earth. The backdrop is a flat sheet lying in its own
// x-z plane, facing +y: the game tilts it up to face the camera and sets it behind the play field.
// The Earth sits partly in front of that sheet, below the play field, and turns about its own
// y axis.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/art/art_random.h"
#include "content/art/mesh_builder.h"
#include "content/art/model_set.h"
#include "content/art/model_textures.h"
#include "content/art/space_painting.h"

namespace {

float RockRadius(const ArtVec& dir) {
    return 0.78f + 0.45f * Fractal3(dir.x * 1.7f + 4.0f, dir.y * 1.7f, dir.z * 1.7f, 3, 701u);
}

bool WriteRock() {
    RgbImage image(128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const float u = x / 128.0f * 4.0f, v = y / 128.0f * 4.0f;
            const float n = Fractal2(u, v, 5, 702u, 4);
            const float streak = Fractal2(u * 0.5f, v * 4.0f, 3, 703u, 2);
            Rgb c = MixRgb(HexRgb(0x3A3028), HexRgb(0xA89880), n);
            c = MixRgb(c, HexRgb(0x6A5A48), streak * 0.4f);
            image.At(x, y) = c;
        }
    }
    // Craters: dark floors with a lit rim on the upper side.
    ArtRandom random(704u);
    for (int k = 0; k < 14; ++k) {
        const float cx = random.Range(0.0f, 128.0f), cy = random.Range(10.0f, 118.0f), r = random.Range(3.0f, 10.0f);
        for (int y = static_cast<int>(cy - r - 2); y <= static_cast<int>(cy + r + 2); ++y) {
            for (int x = static_cast<int>(cx - r - 2); x <= static_cast<int>(cx + r + 2); ++x) {
                const int wx = (x + 128) % 128;
                if (y < 0 || y >= 128) continue;
                const float dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy) / r;
                if (d < 0.85f) image.At(wx, y) = image.At(wx, y) * 0.6f;
                else if (d < 1.15f) image.At(wx, y) = image.At(wx, y) * (dy < 0 ? 1.35f : 0.75f);
            }
        }
    }
    if (!WriteModelTexture("rock.bmp", image)) return false;
    MeshBuilder mesh;
    const int tex = mesh.Texture("rock.bmp");
    mesh.SetFlat(true);
    mesh.AddSphere(7, 12, tex, PartFrame::At({0.0f, 0.0f, 0.0f}, {5.2f, 3.6f, 4.6f}), {}, RockRadius);
    return mesh.Write("Data/models\\Shield.vlf");
}

// The backdrop: 4 × 2 tiles of 256 × 256 cut from one 1024 × 512 painting.
constexpr int kBackdropColumns = 4, kBackdropRows = 2;
constexpr float kBackdropHalfWidth = 270.0f, kBackdropHalfDepth = 200.0f;

bool WriteBackdrop() {
    RgbImage sky(256 * kBackdropColumns, 256 * kBackdropRows);
    PaintNebula(sky, {HexRgb(0x010206), HexRgb(0x1C1848), HexRgb(0x40308A)}, 260.0f, 0.0f, 0.0f, 801u, 0.8f);
    // A second, redder cloud bank on one side for variety.
    RgbImage warm(sky.width, sky.height);
    PaintNebula(warm, {HexRgb(0x000000), HexRgb(0x401410), HexRgb(0x803018)}, 200.0f, 3000.0f, 0.0f, 802u, 0.7f);
    for (int y = 0; y < sky.height; ++y) {
        for (int x = 0; x < sky.width; ++x) {
            const float side = std::clamp((static_cast<float>(x) / sky.width - 0.55f) * 2.5f, 0.0f, 1.0f);
            sky.At(x, y) = sky.At(x, y) + warm.At(x, y) * side;
        }
    }
    PaintStars(sky, 2600, 803u, 0.85f);
    // A distant sun low on the left, with its glow.
    sky.AddGlow(170.0f, 140.0f, 160.0f, HexRgb(0x604830), 2.5f);
    sky.AddGlow(170.0f, 140.0f, 14.0f, HexRgb(0xFFF0D0), 1.2f);
    MeshBuilder mesh;
    bool ok = true;
    for (int row = 0; row < kBackdropRows; ++row) {
        for (int column = 0; column < kBackdropColumns; ++column) {
            char name[32];
            std::snprintf(name, sizeof name, "backdrop%d%d.bmp", row + 1, column + 1);
            RgbImage tile(256, 256);
            for (int y = 0; y < 256; ++y) {
                for (int x = 0; x < 256; ++x) tile.At(x, y) = sky.At(column * 256 + x, row * 256 + y);
            }
            ok = WriteModelTexture(name, tile) && ok;
            const int tex = mesh.Texture(name);
            // The picture's top row lies at the far edge (+z), its left column at -x.
            const float x0 = -kBackdropHalfWidth + 2.0f * kBackdropHalfWidth * column / kBackdropColumns;
            const float x1 = -kBackdropHalfWidth + 2.0f * kBackdropHalfWidth * (column + 1) / kBackdropColumns;
            const float z0 = kBackdropHalfDepth - 2.0f * kBackdropHalfDepth * row / kBackdropRows;
            const float z1 = kBackdropHalfDepth - 2.0f * kBackdropHalfDepth * (row + 1) / kBackdropRows;
            // Inset by half a texel: at a tile's edge bilinear filtering with wrapped addressing
            // would otherwise blend in the opposite edge of the tile, a visible seam.
            constexpr float kNear = 0.5f / 256.0f, kFar = 1.0f - kNear;
            const int a = mesh.AddVertex({x0, 0.0f, z0}, kNear, kNear);
            const int b = mesh.AddVertex({x1, 0.0f, z0}, kFar, kNear);
            const int c = mesh.AddVertex({x1, 0.0f, z1}, kFar, kFar);
            const int d = mesh.AddVertex({x0, 0.0f, z1}, kNear, kFar);
            mesh.AddQuad(a, b, c, d, tex, {0.0f, 1.0f, 0.0f});
        }
    }
    return mesh.Write("Data/models\\Backdrop.vlf") && ok;
}

// The Earth: a sphere of radius 50 whose map is shared out over four textures, a quarter of the
// way round each. Painted from noise on the sphere itself, so the map has no seams.
constexpr int kEarthBands = 4;
constexpr float kEarthRadius = 50.0f;

Rgb EarthColour(const ArtVec& p) {
    const float continent = Fractal3(p.x * 1.6f + 10.0f, p.y * 1.6f, p.z * 1.6f, 6, 901u);
    const float latitude = std::fabs(p.y);
    Rgb c;
    if (continent < 0.5f) {
        const float depth = std::clamp((0.5f - continent) * 5.0f, 0.0f, 1.0f);
        c = MixRgb(HexRgb(0x2070B0), HexRgb(0x081C58), depth);
    } else {
        const float height = std::clamp((continent - 0.5f) * 4.0f, 0.0f, 1.0f);
        const float dry = Fractal3(p.x * 3.0f, p.y * 3.0f + 7.0f, p.z * 3.0f, 4, 902u);
        const Rgb green = MixRgb(HexRgb(0x2E6A26), HexRgb(0x4A7A30), height);
        const Rgb desert = MixRgb(HexRgb(0xB09858), HexRgb(0x8A6A40), height);
        c = MixRgb(green, desert, std::clamp((dry - 0.45f) * 4.0f + (0.35f - latitude), 0.0f, 1.0f));
        c = MixRgb(c, HexRgb(0x706860), std::clamp((height - 0.7f) * 3.0f, 0.0f, 1.0f));
    }
    // Polar ice.
    const float ice = std::clamp((latitude - 0.82f + 0.08f * Noise3(p.x * 6, p.y * 6, p.z * 6, 903u)) * 12.0f, 0.0f, 1.0f);
    c = MixRgb(c, HexRgb(0xF0F4F8), ice);
    // Cloud swirls.
    const float cloud = Fractal3(p.x * 2.5f, p.y * 5.0f, p.z * 2.5f + 3.0f, 5, 904u);
    c = MixRgb(c, HexRgb(0xF8FAFF), std::clamp((cloud - 0.52f) * 3.2f, 0.0f, 0.85f));
    return c;
}

bool WriteEarth() {
    MeshBuilder mesh;
    bool ok = true;
    int first = 0;
    for (int band = 0; band < kEarthBands; ++band) {
        char name[32];
        std::snprintf(name, sizeof name, "earth%d.bmp", band + 1);
        RgbImage map(256, 256);
        for (int y = 0; y < 256; ++y) {
            const float polar = kArtPi * (y + 0.5f) / 256.0f;
            for (int x = 0; x < 256; ++x) {
                // The same angles the sphere builder uses: band b covers its quarter of the way round.
                const float azimuth = 2.0f * kArtPi * (band + (x + 0.5f) / 256.0f) / kEarthBands;
                const ArtVec p{std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)};
                map.At(x, y) = EarthColour(p);
            }
        }
        ok = WriteModelTexture(name, map) && ok;
        const int tex = mesh.Texture(name);
        if (band == 0) first = tex;
    }
    mesh.AddSphere(16, 32, first, PartFrame::At({0.0f, 0.0f, 0.0f}, {kEarthRadius, kEarthRadius, kEarthRadius}), {},
                   nullptr, kEarthBands);
    return mesh.Write("Data/models\\Earth.vlf") && ok;
}

}  // namespace

bool WriteSceneryModels() {
    bool ok = WriteRock();
    ok = WriteBackdrop() && ok;
    ok = WriteEarth() && ok;
    return ok;
}
