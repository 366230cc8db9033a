// The screen pictures: the two splash pictures, the title picture, the lives icon and the power
// meter. The splash and title pictures fill a 640 × 480 screen; the icon and the meter are drawn
// additively, so their backgrounds are black.
#include <algorithm>
#include <cmath>

#include "content/art/art_random.h"
#include "content/art/coverage_mask.h"
#include "content/art/data_folders.h"
#include "content/art/glyph_painter.h"
#include "content/art/indexed_picture.h"
#include "content/art/space_painting.h"
#include "content/generators.h"

namespace {

constexpr int kScreenWidth = 640, kScreenHeight = 480;

// Lettering centred at `centreY` across the picture: a soft glow, a dark outline and a fill that
// runs from `top` to `bottom` colour down the letters.
void Letter(RgbImage& image, const GlyphPainter& painter, const char* text, int centreY, int tracking,
            Rgb top, Rgb bottom, Rgb glow, int glowRadius) {
    const int margin = glowRadius * 3 + 4;
    const CoverageMask mask = painter.TextMask(text, margin, tracking);
    const int left = (image.width - mask.width) / 2, topY = centreY - mask.height / 2;
    if (glowRadius > 0) mask.Blurred(glowRadius).AddLight(image, left, topY, [&](int, int) { return glow; });
    mask.Grown(2).PaintOver(image, left, topY, [](int, int) { return HexRgb(0x05060C); });
    const float y0 = static_cast<float>(margin), y1 = static_cast<float>(mask.height - margin);
    mask.PaintOver(image, left, topY, [&](int, int y) {
        const float t = std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f);
        // A bright band just above the middle, as on polished metal.
        const float shine = std::exp(-std::pow((t - 0.42f) * 7.0f, 2.0f)) * 0.35f;
        return MixRgb(top, bottom, t) + Rgb{shine, shine, shine};
    });
}

bool PaintHalvenor() {
    RgbImage image(kScreenWidth, kScreenHeight);
    // The studio's emblem: a ring of light around a stylised "H" of two bars and a bridge.
    const float cx = 320.0f, cy = 190.0f;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float ring = std::exp(-std::pow((d - 92.0f) / 5.0f, 2.0f));
            const float halo = std::exp(-std::pow((d - 92.0f) / 26.0f, 2.0f)) * 0.35f;
            const float angle = std::atan2(dy, dx);
            const Rgb tint = MixRgb(HexRgb(0x40A0FF), HexRgb(0xB060FF), 0.5f + 0.5f * std::sin(angle * 2.0f));
            image.At(x, y) = tint * (ring + halo) + HexRgb(0x0A0C18) * (1.0f - std::min(d / 400.0f, 1.0f));
        }
    }
    CoverageMask emblem(200, 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool bar = (x >= 52 && x < 78) || (x >= 122 && x < 148);
            const bool inBars = y >= 40 && y < 160;
            const bool bridge = x >= 52 && x < 148 && y >= 88 && y < 110;
            if ((bar && inBars) || bridge) emblem.values[static_cast<size_t>(y) * 200 + x] = 1.0f;
        }
    }
    emblem.Blurred(6).AddLight(image, 220, 90, [](int, int) { return HexRgb(0x3070E0); });
    emblem.Blurred(1).PaintOver(image, 220, 90, [](int, int y) {
        return MixRgb(HexRgb(0xF4F8FF), HexRgb(0x8090B0), y / 200.0f);
    });
    GlyphPainter big, small;
    if (!big.Open("DejaVuSans-Bold.ttf", 64) || !small.Open("DejaVuSans.ttf", 22)) return false;
    Letter(image, big, "HALVENOR", 350, 10, HexRgb(0xFFFFFF), HexRgb(0x90A8D0), HexRgb(0x204890), 6);
    Letter(image, small, "p r e s e n t s", 410, 2, HexRgb(0xB0C0E0), HexRgb(0x8090B0), Rgb{}, 0);
    return WritePicture("Data\\Textures\\Halvenor.bmp", image);
}

bool PaintTesselkin() {
    RgbImage image(kScreenWidth, kScreenHeight);
    // A faint floor of triangles that brightens towards the middle: the engine's tessellation.
    const float side = 40.0f, rowHeight = side * 0.8660254f;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float row = y / rowHeight;
            const float shift = (static_cast<int>(std::floor(row)) % 2) * side * 0.5f;
            const float u = (x + shift) / side;
            const float fu = u - std::floor(u), fr = row - std::floor(row);
            // Distance to the nearest triangle edge in this rhombus cell.
            const float e = std::min({fr, std::fabs(fu - fr * 0.5f) * 2.0f, std::fabs(fu - 1.0f + fr * 0.5f) * 2.0f,
                                      std::fabs(fu + 0.5f - fr * 0.5f - std::round(fu + 0.5f - fr * 0.5f)) * 2.0f});
            const float line = std::exp(-e * e * 300.0f);
            const float dx = (x - 320.0f) / 320.0f, dy = (y - 240.0f) / 240.0f;
            const float fade = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            image.At(x, y) = HexRgb(0x103040) * (line * fade) + HexRgb(0x04080C) * fade;
        }
    }
    image.AddGlow(320.0f, 200.0f, 260.0f, HexRgb(0x103828), 2.0f);
    GlyphPainter big, small;
    if (!big.Open("DejaVuSans-Bold.ttf", 72) || !small.Open("DejaVuSans.ttf", 22)) return false;
    Letter(image, big, "TESSELKIN", 200, 4, HexRgb(0xE8FFF0), HexRgb(0x40C090), HexRgb(0x10603C), 8);
    Letter(image, small, "built on the Velmora engine", 290, 1, HexRgb(0xC0E0D0), HexRgb(0x80A898), Rgb{}, 0);
    return WritePicture("Data\\Textures\\Tesselkin.bmp", image);
}

// Where the menu, the scores and the credits put their text on a 640 x 480 screen (every 4:3
// screen scales them alike): the credits' column and the table's rows, the menu standing inside
// both. The title picture keeps these dark and calm, since text is drawn additively and stands out
// only by as much as the picture behind it leaves below white; the lettering and the worlds stand
// around them.
struct TextArea {
    float left, top, right, bottom;
};
constexpr TextArea kTextAreas[] = {
    {150.0f, 32.0f, 552.0f, 448.0f},   // the credits
    {56.0f, 120.0f, 560.0f, 360.0f},   // the table's ten rows
};

// 1 inside a text area (with a margin), falling to 0 over `feather` pixels outside it.
float Calm(int x, int y) {
    constexpr float kMargin = 6.0f, kFeather = 48.0f;
    float calm = 0.0f;
    for (const TextArea& area : kTextAreas) {
        const float dx = std::max({area.left - kMargin - (x + 0.5f), (x + 0.5f) - area.right - kMargin, 0.0f});
        const float dy = std::max({area.top - kMargin - (y + 0.5f), (y + 0.5f) - area.bottom - kMargin, 0.0f});
        calm = std::max(calm, 1.0f - std::min(std::sqrt(dx * dx + dy * dy) / kFeather, 1.0f));
    }
    return calm * calm * (3.0f - 2.0f * calm);
}

bool PaintTitle() {
    RgbImage image(kScreenWidth, kScreenHeight);
    PaintNebula(image, {HexRgb(0x020308), HexRgb(0x2A1240), HexRgb(0x3050A0)}, 180.0f, 0.0f, 0.0f, 71u, 0.9f);
    RgbImage stars(kScreenWidth, kScreenHeight);
    PaintStars(stars, 700, 72u, 0.9f);
    // A ringless blue world in the lower right corner and its small moon in the upper left, both
    // clear of the text.
    PaintPlanet(image, 700.0f, 560.0f, 170.0f, HexRgb(0x506A38), HexRgb(0x10306A), HexRgb(0x4090FF), -1.0f, -0.8f,
                73u);
    PaintPlanet(image, 46.0f, 56.0f, 20.0f, HexRgb(0x8A8078), HexRgb(0x6A625C), HexRgb(0x302820), 1.0f, 0.6f, 74u);
    // Under the text the clouds sink to a deep, even night and only the faintest stars show.
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float calm = Calm(x, y);
            image.At(x, y) = image.At(x, y) * (1.0f - 0.78f * calm) + stars.At(x, y) * (1.0f - 0.94f * calm);
        }
    }
    // The name across the top edge and the motto along the bottom one, above and below every text.
    GlyphPainter big, small;
    if (!big.Open("DejaVuSans-Bold.ttf", 30) || !small.Open("DejaVuSans-Bold.ttf", 14)) return false;
    Letter(image, big, "QUORVIK", 15, 12, HexRgb(0xF0F6FF), HexRgb(0xE07020), HexRgb(0x803010), 3);
    Letter(image, small, "D E F E N D   T H E   E A R T H", 465, 0, HexRgb(0x90B0E0), HexRgb(0x6080B0), Rgb{}, 0);
    return WritePicture("Data\\Textures\\TitleScreen.bmp", image);
}

// The ship seen from above, nose up, as a 32 × 32 light on black.
bool PaintExtraShip() {
    RgbImage image(32, 32);
    CoverageMask ship(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const float fx = std::fabs(x + 0.5f - 16.0f), fy = y + 0.5f;
            const bool hull = fy > 3.0f && fy < 28.0f && fx < 1.5f + (fy - 3.0f) * 0.14f;
            const bool wings = fy > 15.0f && fy < 25.0f && fx < 4.0f + (fy - 15.0f) * 1.2f && fx < 14.5f;
            const bool fins = fy > 21.0f && fy < 29.0f && fx > 9.0f && fx < 11.5f;
            if (hull || wings || fins) ship.values[static_cast<size_t>(y) * 32 + x] = 1.0f;
        }
    }
    ship.Blurred(2).AddLight(image, 0, 0, [](int, int) { return HexRgb(0x2050C0); });
    ship.PaintOver(image, 0, 0, [](int, int y) { return MixRgb(HexRgb(0xE8F4FF), HexRgb(0x6090E0), y / 31.0f); });
    image.AddGlow(16.0f, 10.5f, 2.5f, HexRgb(0xFFD080), 1.0f);  // the canopy
    return WritePicture("Data\\Textures\\ExtraShip.bmp", image);
}

// Six rows of 32 pixels: the meter empty, then with 1 to 5 of its cells lit. Level 5 means super
// plasma, so its row glows hotter.
bool PaintPowerMeter() {
    RgbImage image(256, 192);
    GlyphPainter label;
    if (!label.Open("DejaVuSans-Bold.ttf", 13)) return false;
    const CoverageMask word = label.TextMask("POWER", 0, 1);
    static const Rgb kCells[5] = {HexRgb(0x2870FF), HexRgb(0x20B8F0), HexRgb(0x30E070), HexRgb(0xF0D020),
                                  HexRgb(0xFF5020)};
    for (int level = 0; level <= 5; ++level) {
        const int top = level * 32;
        word.PaintOver(image, 6, top + (32 - word.height) / 2, [&](int, int) {
            return level == 5 ? HexRgb(0xFFE0A0) : HexRgb(0x8090B0);
        });
        for (int cell = 0; cell < 5; ++cell) {
            const int x0 = 64 + cell * 38, x1 = x0 + 34, y0 = top + 7, y1 = top + 25;
            const bool lit = cell < level;
            const Rgb colour = level == 5 ? MixRgb(kCells[cell], HexRgb(0xFFFFFF), 0.25f) : kCells[cell];
            if (lit) {
                image.AddGlow((x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 22.0f, colour * 0.35f, 1.5f);
                for (int y = y0; y < y1; ++y) {
                    const float t = static_cast<float>(y - y0) / (y1 - y0);
                    const float shade = 1.0f - 0.45f * t + (t < 0.3f ? 0.25f : 0.0f);
                    for (int x = x0; x < x1; ++x) image.Set(x, y, colour * shade);
                }
            } else {
                // An unlit cell: a dim frame.
                for (int x = x0; x < x1; ++x) image.Set(x, y0, HexRgb(0x283048)), image.Set(x, y1 - 1, HexRgb(0x283048));
                for (int y = y0; y < y1; ++y) image.Set(x0, y, HexRgb(0x283048)), image.Set(x1 - 1, y, HexRgb(0x283048));
            }
        }
    }
    // Glows must not leak from one row into the next: each row is cut out on its own.
    for (int level = 0; level <= 5; ++level) {
        for (int x = 0; x < 256; ++x) image.Set(x, level * 32, Rgb{}), image.Set(x, level * 32 + 31, Rgb{});
    }
    return WritePicture("Data\\Textures\\PowerUp.bmp", image);
}

}  // namespace

bool GeneratePictures() {
    if (!MakeDataFolder(kTexturesFolder)) return false;
    bool ok = PaintHalvenor();
    ok = PaintTesselkin() && ok;
    ok = PaintTitle() && ok;
    ok = PaintExtraShip() && ok;
    ok = PaintPowerMeter() && ok;
    return ok;
}
