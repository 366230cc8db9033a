// The player's ship, its shield bubble, the three kinds of shot and the four capsules. The ship
// flies towards +z (its nose) with the camera above and behind it; shots fly along z.
#include <cmath>

#include "content/art/art_random.h"
#include "content/art/coverage_mask.h"
#include "content/art/glyph_painter.h"
#include "content/art/mesh_builder.h"
#include "content/art/model_set.h"
#include "content/art/model_textures.h"

namespace {

// The ship's texture is one 256 × 256 sheet of four regions.
constexpr UvRect kHullRegion{0.0f, 0.0f, 0.5f, 0.5f};
constexpr UvRect kWingRegion{0.5f, 0.0f, 1.0f, 0.5f};
constexpr UvRect kCanopyRegion{0.0f, 0.5f, 0.5f, 1.0f};
constexpr UvRect kEngineRegion{0.5f, 0.5f, 1.0f, 1.0f};

bool PaintShipTexture() {
    RgbImage sheet(256, 256);
    // Hull: pale plating with a red racing stripe down the middle of the map's u range.
    RgbImage hull = PaintHullPlates(128, HexRgb(0xB8C4D4), HexRgb(0x303848), 4, 301u);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // u around the fuselage: the top of it is where the lathe's angle is 90 degrees.
            const float u = x / 128.0f;
            if (std::fabs(u - 0.25f) < 0.035f) hull.At(x, y) = HexRgb(0xC02020) * (0.9f + 0.1f * (y % 8 == 0));
            if (std::fabs(std::fabs(u - 0.25f) - 0.05f) < 0.008f) hull.At(x, y) = HexRgb(0xF0F0F0);
        }
    }
    sheet.Paste(hull, 0, 0);
    // Wings: darker plates with orange chevrons.
    RgbImage wing = PaintHullPlates(128, HexRgb(0x6878A0), HexRgb(0x20243A), 4, 302u);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const float fx = std::fabs(x - 64.0f);
            const float band = std::fmod(y + fx * 0.6f, 40.0f);
            if (band < 6.0f && y > 70) wing.At(x, y) = HexRgb(0xF08020);
        }
    }
    sheet.Paste(wing, 128, 0);
    // Canopy: deep blue glass with a streak of reflected light.
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const float t = y / 127.0f;
            Rgb c = MixRgb(HexRgb(0x1A3A70), HexRgb(0x061028), t);
            const float streak = std::exp(-std::pow((x - 40.0f + y * 0.3f) / 6.0f, 2.0f));
            c = c + HexRgb(0x90C0FF) * (0.6f * streak);
            sheet.At(x, 128 + y) = c;
        }
    }
    // Engines: dark metal with a hot nozzle at the back end (v near 0).
    RgbImage engine = PaintHullPlates(128, HexRgb(0x505868), HexRgb(0x181C24), 2, 303u);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            if (y < 26) engine.At(x, y) = MixRgb(HexRgb(0xFFF0A0), HexRgb(0xFF6010), y / 26.0f);
            else if (y < 32) engine.At(x, y) = HexRgb(0x202020);
        }
    }
    sheet.Paste(engine, 128, 128);
    return WriteModelTexture("ship.bmp", sheet);
}

bool WriteShip() {
    MeshBuilder mesh;
    const int tex = mesh.Texture("ship.bmp");
    // Lathes below run along the part's y axis; this turn lays that axis along +z.
    const PartFrame alongZ = PartFrame().Turned(kArtPi / 2.0f, 0.0f, 0.0f);
    // Fuselage, flattened: from the flat back (v 0) to the nose (v 1).
    static const LathePoint kBody[] = {
        {0.0f, -3.2f, 0.0f}, {0.85f, -3.2f, 0.08f}, {1.05f, -1.4f, 0.3f}, {0.95f, 1.0f, 0.6f}, {0.5f, 3.0f, 0.85f},
        {0.0f, 4.3f, 1.0f},
    };
    PartFrame body = alongZ;
    body.scale = {1.0f, 1.0f, 0.62f};
    mesh.SetFlat(true);
    mesh.AddLathe(kBody, 6, 8, tex, body, kHullRegion);
    // Canopy bubble over the front half.
    mesh.SetFlat(false);
    mesh.AddSphere(3, 8, tex, PartFrame::At({0.0f, 0.45f, 0.9f}, {0.55f, 0.45f, 1.3f}), kCanopyRegion);
    // Swept wings: a flat outline seen from above (x, z), thin in y.
    static const float kWing[][2] = {{0.6f, 1.2f}, {4.3f, -1.6f}, {4.3f, -2.6f}, {0.6f, -2.4f}};
    for (float side : {1.0f, -1.0f}) {
        PartFrame wing = PartFrame().Turned(kArtPi / 2.0f, 0.0f, 0.0f);  // outline x, y -> world x, z
        wing.scale = {side, 1.0f, 1.0f};
        wing.offset = {0.0f, -0.1f, 0.0f};
        mesh.AddExtrusion(kWing, 4, 0.22f, tex, wing, kWingRegion);
    }
    // Engine pods at the wing roots, with hot nozzles at their backs.
    static const LathePoint kPod[] = {
        {0.0f, -3.3f, 0.0f}, {0.5f, -3.3f, 0.2f}, {0.55f, -0.9f, 0.5f}, {0.0f, 1.3f, 1.0f},
    };
    mesh.SetFlat(true);
    for (float side : {1.6f, -1.6f}) {
        PartFrame pod = alongZ;
        pod.offset = {side, -0.15f, 0.0f};
        mesh.AddLathe(kPod, 4, 6, tex, pod, kEngineRegion);
    }
    // Tail fins standing up from the wing tips.
    static const float kFin[][2] = {{0.0f, 0.0f}, {1.2f, 0.0f}, {1.6f, 1.3f}};
    for (float side : {3.9f, -3.9f}) {
        // Outline x, y -> world -z, y; thin in x.
        PartFrame fin = PartFrame().Turned(0.0f, kArtPi / 2.0f, 0.0f);
        fin.offset = {side, -0.05f, -1.3f};
        mesh.AddExtrusion(kFin, 3, 0.16f, tex, fin, kWingRegion);
    }
    return mesh.Write("Data/models\\ship.vlf");
}

// A honeycomb of light lines; it tiles, since the shield scrolls it over its surface.
bool WriteShipShield() {
    RgbImage image(128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // Hexagonal grid: 4 cells across, nearest centre in a skewed lattice.
            const float px = x / 32.0f, py = y / 32.0f * 0.8660254f * 2.0f / 1.7320508f;
            float best = 1e9f, second = 1e9f;
            for (int j = -1; j <= 5; ++j) {
                for (int i = -1; i <= 5; ++i) {
                    const float cx = i + (j % 2 ? 0.5f : 0.0f), cy = j * 1.0f;
                    const float d = std::hypot(px - cx, py - cy);
                    if (d < best) second = best, best = d;
                    else if (d < second) second = d;
                }
            }
            const float edge = std::exp(-std::pow((second - best) * 9.0f, 2.0f));
            const float shimmer = Fractal2(x / 16.0f, y / 16.0f, 3, 401u, 8);
            const float v = 0.10f + 0.25f * shimmer + 0.65f * edge;
            image.At(x, y) = HexRgb(0x70B0FF) * v;
        }
    }
    if (!WriteModelTexture("shipshield.bmp", image)) return false;
    MeshBuilder mesh;
    const int tex = mesh.Texture("shipshield.bmp");
    mesh.AddSphere(8, 12, tex, PartFrame::At({0.0f, 0.0f, 0.4f}, {5.6f, 3.2f, 5.6f}), {0.0f, 0.0f, 2.0f, 1.0f});
    return mesh.Write("Data/models\\shipshield.vlf");
}

bool WriteShot(const char* model, const char* texture, const LathePoint* profile, int count, int segments,
               Rgb core, Rgb edge, uint32_t seed) {
    if (!WriteModelTexture(texture, PaintBolt(64, 64, core, edge, seed))) return false;
    MeshBuilder mesh;
    const int tex = mesh.Texture(texture);
    mesh.AddLathe(profile, count, segments, tex, PartFrame().Turned(kArtPi / 2.0f, 0.0f, 0.0f));
    return mesh.Write(model);
}

bool WriteShots() {
    // The player's laser: a slim blue-white needle.
    static const LathePoint kLaser[] = {
        {0.0f, -2.4f, 0.0f}, {0.28f, -1.2f, 0.3f}, {0.32f, 1.0f, 0.7f}, {0.0f, 2.6f, 1.0f},
    };
    // The aliens' shot: a fat green spindle with a bulging head (it flies turned around).
    static const LathePoint kAlien[] = {
        {0.0f, -2.2f, 0.0f}, {0.25f, -1.0f, 0.25f}, {0.55f, 0.6f, 0.6f}, {0.45f, 1.4f, 0.85f}, {0.0f, 1.9f, 1.0f},
    };
    // Super plasma: a large violet comet with a tapering tail behind it.
    static const LathePoint kPlasma[] = {
        {0.0f, -4.0f, 0.0f}, {0.35f, -2.6f, 0.2f}, {0.95f, -0.6f, 0.45f}, {1.2f, 0.4f, 0.6f},
        {0.9f, 1.3f, 0.8f},  {0.0f, 1.9f, 1.0f},
    };
    bool ok = WriteShot("Data/models\\Laser.vlf", "laser.bmp", kLaser, 4, 6, HexRgb(0xFFFFFF), HexRgb(0x3070FF), 501u);
    ok = WriteShot("Data/models\\Laser2.vlf", "alienshot.bmp", kAlien, 5, 6, HexRgb(0xF0FFC0), HexRgb(0x20C020), 502u) && ok;
    ok = WriteShot("Data/models\\SuperPlasma.vlf", "plasma.bmp", kPlasma, 6, 8, HexRgb(0xFFF0FF), HexRgb(0xB020F0), 503u) && ok;
    return ok;
}

// A capsule's skin: a coloured band around its middle carrying its letter on both sides, metal
// caps at the ends. u runs around the capsule, v along it; the capsule lies along x with v = 0 at
// its right end, so the letter is laid down turned a quarter, reading from v = 1 towards v = 0,
// upright on the side facing the camera.
bool PaintCapsule(const char* texture, const char* letter, Rgb colour) {
    constexpr int kSize = 128;
    constexpr float kBand = 0.3f;
    RgbImage image(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float v = (y + 0.5f) / kSize;
            const float band = std::fabs(v - 0.5f);
            Rgb c = band < kBand ? colour * (0.8f + 0.2f * std::cos(band * 8.0f)) : HexRgb(0xC8CCD8) * (1.1f - band);
            if (std::fabs(band - kBand) < 0.015f) c = HexRgb(0x202028);
            image.At(x, y) = c;
        }
    }
    GlyphPainter painter;
    if (!painter.Open("DejaVuSans-Bold.ttf", 26)) return false;
    const CoverageMask mask = painter.TextMask(letter, 2);
    const CoverageMask outline = mask.Grown(1);
    for (int copy = 0; copy < 2; ++copy) {
        // Between the front and the top of the capsule, where the falling capsule shows it.
        const int cx = copy * kSize / 2 + kSize * 3 / 8, cy = kSize / 2;
        for (int ly = 0; ly < mask.height; ++ly) {
            for (int lx = 0; lx < mask.width; ++lx) {
                const int x = cx - (ly - mask.height / 2), y = cy - (lx - mask.width / 2);
                image.Blend((x + kSize) % kSize, y, HexRgb(0x101018), outline.At(lx, ly));
                image.Blend((x + kSize) % kSize, y, HexRgb(0xFFFFFF), mask.At(lx, ly));
            }
        }
    }
    return WriteModelTexture(texture, image);
}

bool WriteCapsules() {
    struct Kind {
        const char* model;
        const char* texture;
        const char* letter;
        Rgb colour;
    };
    static const Kind kKinds[] = {
        {"Data/Models\\ExtraShipCap.vlf", "capextraship.bmp", "1UP", HexRgb(0x20C040)},
        {"Data/Models\\PowerMeterCap.vlf", "cappower.bmp", "P", HexRgb(0xF08010)},
        {"Data/Models\\ShieldCap.vlf", "capshield.bmp", "S", HexRgb(0x2060F0)},
        {"Data/Models\\GenericCap.vlf", "capwarp.bmp", "W", HexRgb(0xA020D0)},
    };
    // A pill 3.6 long and 1.8 wide, rounded at both ends.
    static const LathePoint kPill[] = {
        {0.0f, -1.8f, 0.0f}, {0.45f, -1.68f, 0.06f}, {0.78f, -1.35f, 0.14f}, {0.9f, -0.9f, 0.25f}, {0.9f, 0.9f, 0.75f},
        {0.78f, 1.35f, 0.86f}, {0.45f, 1.68f, 0.94f}, {0.0f, 1.8f, 1.0f},
    };
    bool ok = true;
    for (const Kind& kind : kKinds) {
        if (!PaintCapsule(kind.texture, kind.letter, kind.colour)) {
            ok = false;
            continue;
        }
        MeshBuilder mesh;
        const int tex = mesh.Texture(kind.texture);
        // Lying across the field, so the letter faces the camera as it falls.
        mesh.AddLathe(kPill, 8, 12, tex, PartFrame().Turned(0.0f, 0.0f, kArtPi / 2.0f));
        ok = mesh.Write(kind.model) && ok;
    }
    return ok;
}

}  // namespace

bool WriteShipModels() {
    bool ok = PaintShipTexture() && WriteShip();
    ok = WriteShipShield() && ok;
    ok = WriteShots() && ok;
    ok = WriteCapsules() && ok;
    return ok;
}
