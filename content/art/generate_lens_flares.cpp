// The four lens flares (player laser, alien shot, plasma shot, ship engine) and their flare
// pictures. Flares are drawn additively over the scene, so the pictures are light on black.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "content/art/data_folders.h"
#include "content/art/indexed_picture.h"
#include "content/generators.h"
#include "scene/scene_file.h"

namespace {

constexpr float kFlarePi = 3.14159265f;

// Flare picture paths as handed to the texture registry. None of them has a companion animation
// file: "FlareGlow.bmp" would look for "FlareG.vlf", which no one writes.
constexpr const char* kGlow = "Data\\Textures\\FlareGlow.bmp";
constexpr const char* kRing = "Data\\Textures\\FlareRing.bmp";
constexpr const char* kHex = "Data\\Textures\\FlareHex.bmp";
constexpr const char* kStar = "Data\\Textures\\FlareStar.bmp";
constexpr const char* kDisc = "Data\\Textures\\FlareDisc.bmp";

// A picture whose brightness at each pixel is shape(dx, dy), with dx, dy from -1 to 1 across it.
template <class Shape>
bool PaintFlare(const char* path, int size, Shape shape) {
    RgbImage image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Sampling at pixel centres keeps the picture symmetric: at size 64 the first and last
            // columns lie at -0.984 and 0.984, and none falls exactly on 0.
            const float dx = (x + 0.5f) / size * 2.0f - 1.0f, dy = (y + 0.5f) / size * 2.0f - 1.0f;
            // Shapes may add up to more than 1, as the glow does with about 1.8 in its middle; the
            // clamp flattens that to full white. Equal channels keep the picture grey, since the
            // colours stand in the flare records.
            const float v = std::clamp(shape(dx, dy), 0.0f, 1.0f);
            image.At(x, y) = Rgb{v, v, v};
        }
    }
    return WritePicture(path, image);
}

// Paints the five pictures that the flare tables refer to. Each call stands before `&& ok`, so one
// failure does not keep the others from being written.
bool PaintFlarePictures() {
    bool ok = PaintFlare(kGlow, 64, [](float dx, float dy) {
        const float d = std::sqrt(dx * dx + dy * dy);
        // A wide falloff plus a small hot core. In the corners d exceeds 1, and the max keeps the
        // base from going negative, where a fractional power would give NaN.
        return std::pow(std::max(0.0f, 1.0f - d), 2.2f) + std::exp(-d * d * 40.0f) * 0.8f;
    });
    ok = PaintFlare(kRing, 64, [](float dx, float dy) {
        const float d = std::sqrt(dx * dx + dy * dy);
        // Brightest at d = 0.8 with 0.9, down to about a third of that 0.07 to either side, so the
        // ring has died away before the picture's edge. The second term fills the inside with a
        // faint haze, 0.064 at the centre.
        return std::exp(-std::pow((d - 0.8f) / 0.07f, 2.0f)) * 0.9f + std::max(0.0f, 0.8f - d) * 0.08f;
    }) && ok;
    ok = PaintFlare(kHex, 32, [](float dx, float dy) {
        // A hexagon, like the ghost of a camera's iris.
        float d = 0.0f;
        // Three axes 60 degrees apart, each serving two opposite sides through fabs. The largest
        // projection is constant along a hexagon's outline, so d acts as a six-sided radius.
        for (int k = 0; k < 3; ++k) {
            const float a = kFlarePi * k / 3.0f;
            d = std::max(d, std::fabs(dx * std::cos(a) + dy * std::sin(a)));
        }
        // Zero at d = 0.86 and full cover from about 0.79 inwards, which softens the outline. The
        // last factor brightens from 0.55 in the centre to about 0.9 near the rim. The corners lie
        // at 0.86 / cos(30°), about 0.99, so they just fit in the picture.
        return std::clamp((0.86f - d) * 14.0f, 0.0f, 1.0f) * (0.55f + 0.45f * d);
    }) && ok;
    ok = PaintFlare(kStar, 64, [](float dx, float dy) {
        const float d = std::sqrt(dx * dx + dy * dy);
        // Each term peaks along a line where its expression is zero: the two axes at full
        // strength, the two diagonals at half.
        const float spikes = std::exp(-std::fabs(dx) * 40.0f) + std::exp(-std::fabs(dy) * 40.0f) +
                             0.5f * std::exp(-std::fabs(dx - dy) * 30.0f) + 0.5f * std::exp(-std::fabs(dx + dy) * 30.0f);
        // The falloff brings the spikes to zero at d = 1, so they are not cut off at the picture's
        // edge. The centre adds up to 4 and is clamped to white.
        return spikes * std::pow(std::max(0.0f, 1.0f - d), 1.5f) + std::exp(-d * d * 60.0f);
    }) && ok;
    ok = PaintFlare(kDisc, 16, [](float dx, float dy) {
        const float d = std::sqrt(dx * dx + dy * dy);
        // Flat at 0.8 out to about d = 0.73, then a short ramp to black at 0.9.
        return std::clamp((0.9f - d) * 6.0f, 0.0f, 1.0f) * 0.8f;
    }) && ok;
    return ok;
}

// One row of the flare tables. The tables fill it by position, so the order of these fields must
// match theirs.
struct FlareSpec {
    float position, size, red, green, blue, alpha;
    const char* picture;
};

// Writes one lens flare file: a "lens_flare" head chunk that holds the count, then one "flare"
// chunk for each row, tied to the head by its number. The first failure skips the remaining steps,
// but the release and the return still happen.
bool WriteLensFlare(const char* path, const FlareSpec* flares, int count) {
    SceneFile file;
    file.Init();
    bool ok = true;
    SceneChunk* head = file.AddChunk();
    if (!head) ok = false;
    int32_t headNumber = 0;
    if (ok) {
        // The count is read after AddChunk, here and in the loop below, so the numbering of head
        // and flares follows one scheme.
        head->Init("lens_flare", static_cast<int32_t>(file.chunkCount));
        // The count is stored in eight bits, so a table may hold at most 255 rows.
        head->lensFlare.flareCount = static_cast<uint8_t>(count);
        // Kept as a value, so the loop does not need the head pointer once more chunks have been
        // added.
        headNumber = head->number;
    }
    for (int i = 0; ok && i < count; ++i) {
        SceneChunk* chunk = file.AddChunk();
        if (!chunk) {
            ok = false;
            break;
        }
        chunk->Init("flare", static_cast<int32_t>(file.chunkCount));
        chunk->parentNumber = headNumber;
        FlarePayload& flare = chunk->flare;
        flare.position = flares[i].position;
        flare.size = flares[i].size;
        flare.red = flares[i].red;
        flare.green = flares[i].green;
        flare.blue = flares[i].blue;
        flare.alpha = flares[i].alpha;
        // Cuts a path that is too long for the field and still ends it with a zero.
        std::snprintf(flare.textureName, sizeof flare.textureName, "%s", flares[i].picture);
    }
    // A file is written only when every chunk was added, so an incomplete flare never reaches the
    // disk.
    ok = ok && file.Write(path);
    file.Release();
    // Also reached when a chunk could not be added, not just when writing failed.
    if (!ok) std::fprintf(stderr, "content: cannot write %s\n", path);
    return ok;
}

}  // namespace

// Makes both folders first, since the pictures and the flare files go to different ones, and gives
// up if either is lacking. After that every picture and flare file is attempted, and the result is
// true only if all succeeded.
bool GenerateLensFlares() {
    if (!MakeDataFolder(kLensFlaresFolder) || !MakeDataFolder(kTexturesFolder)) return false;
    bool ok = PaintFlarePictures();
    // Position 1 is the shot itself, 0 the screen centre, negative values the far side. The
    // ghosts are faint: up to sixteen shots of a kind may carry their flares at once.
    static const FlareSpec kLaser[] = {
        {1.00f, 0.90f, 0.70f, 0.85f, 1.00f, 0.80f, kGlow}, {1.00f, 0.75f, 0.60f, 0.80f, 1.00f, 0.60f, kStar},
        {0.55f, 0.50f, 0.20f, 0.35f, 0.80f, 0.30f, kRing}, {0.30f, 0.90f, 0.15f, 0.30f, 0.70f, 0.25f, kHex},
        {-0.15f, 1.20f, 0.20f, 0.40f, 0.90f, 0.25f, kDisc}, {-0.45f, 1.40f, 0.12f, 0.25f, 0.60f, 0.25f, kHex},
        {-0.85f, 1.10f, 0.15f, 0.20f, 0.50f, 0.20f, kRing},
    };
    // Green leads in every row, as blue does for the laser.
    static const FlareSpec kAlienShot[] = {
        {1.00f, 0.80f, 0.50f, 1.00f, 0.40f, 0.80f, kGlow}, {1.00f, 0.60f, 0.40f, 1.00f, 0.30f, 0.50f, kStar},
        {0.50f, 0.70f, 0.20f, 0.70f, 0.15f, 0.25f, kHex},  {0.10f, 0.90f, 0.20f, 0.60f, 0.10f, 0.20f, kDisc},
        {-0.40f, 1.20f, 0.15f, 0.50f, 0.10f, 0.20f, kHex}, {-0.80f, 0.90f, 0.20f, 0.50f, 0.10f, 0.18f, kRing},
    };
    // Three flares share position 1 here, so their light adds up on the shot itself; green is the
    // weakest channel throughout, which gives violet.
    static const FlareSpec kPlasma[] = {
        {1.00f, 1.30f, 1.00f, 0.55f, 1.00f, 0.85f, kGlow}, {1.00f, 1.10f, 0.90f, 0.50f, 1.00f, 0.70f, kStar},
        {1.00f, 0.90f, 0.70f, 0.30f, 0.90f, 0.40f, kRing}, {0.60f, 0.60f, 0.60f, 0.25f, 0.80f, 0.30f, kHex},
        {0.25f, 1.00f, 0.50f, 0.20f, 0.70f, 0.25f, kHex},  {-0.10f, 1.60f, 0.40f, 0.20f, 0.60f, 0.22f, kDisc},
        {-0.50f, 1.80f, 0.30f, 0.15f, 0.60f, 0.22f, kHex}, {-0.95f, 1.50f, 0.40f, 0.20f, 0.70f, 0.20f, kRing},
    };
    // Red leads in every row for a warm orange, and the ghosts are the faintest of the four sets.
    static const FlareSpec kEngine[] = {
        {1.00f, 0.70f, 1.00f, 0.60f, 0.25f, 0.70f, kGlow}, {1.00f, 0.45f, 1.00f, 0.80f, 0.50f, 0.40f, kStar},
        {0.40f, 0.50f, 0.50f, 0.30f, 0.10f, 0.15f, kHex},  {-0.30f, 0.80f, 0.40f, 0.25f, 0.10f, 0.12f, kDisc},
        {-0.70f, 1.00f, 0.30f, 0.20f, 0.10f, 0.12f, kRing},
    };
    // std::size takes the count from the table, so rows can be added or removed without changing
    // these calls.
    ok = WriteLensFlare("Data/Lens Flares\\LensFlare01.vlf", kLaser, static_cast<int>(std::size(kLaser))) && ok;
    ok = WriteLensFlare("Data/Lens Flares\\LensFlare02.vlf", kAlienShot, static_cast<int>(std::size(kAlienShot))) && ok;
    ok = WriteLensFlare("Data/Lens Flares\\LensFlare03.vlf", kPlasma, static_cast<int>(std::size(kPlasma))) && ok;
    ok = WriteLensFlare("Data/Lens Flares\\LensFlare04.vlf", kEngine, static_cast<int>(std::size(kEngine))) && ok;
    return ok;
}
