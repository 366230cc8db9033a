/*
 * Paints procedural sky scenery into a caller's picture. PaintNebula overwrites every pixel, so it
 * has to run before the other two, which add light to what is already there or, for the planet's
 * disc, blend over it. A planet painted after the stars therefore hides those behind its disc.
 * Noise and star placement follow from the seeds passed in, and no state is kept between calls
 * apart from a constant tint table.
 */
#include "content/art/space_painting.h"

#include <algorithm>
#include <cmath>

#include "content/art/art_random.h"

void PaintNebula(RgbImage& image, const NebulaColours& colours, float scale, float offsetX, float offsetY,
                 uint32_t seed, float strength) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float nx = (x + offsetX) / scale, ny = (y + offsetY) / scale;
            // Warp the lookup by a second noise so the clouds swirl instead of looking like blobs.
            const float wx = Fractal2(nx + 11.3f, ny, 3, seed + 7) - 0.5f;
            const float wy = Fractal2(nx, ny + 5.1f, 3, seed + 9) - 0.5f;
            const float n = Fractal2(nx + wx * 1.6f, ny + wy * 1.6f, 5, seed);
            // Noise up to 0.38 leaves bare sky and about 0.8 gives full density: n = 0.58 gives
            // 0.48, squared below to about 0.23, which thins the clouds' edges.
            const float density = std::clamp((n - 0.38f) * 2.4f, 0.0f, 1.0f);
            // The clamp has to come before the power: a negative base with exponent 1.5 would give
            // NaN.
            const float wisp = std::pow(std::clamp((n - 0.55f) * 3.5f, 0.0f, 1.0f), 1.5f);
            Rgb c = MixRgb(colours.deep, colours.cloud, density * density * strength);
            c = c + colours.bright * (wisp * strength);
            image.At(x, y) = c;
        }
    }
}

void PaintStars(RgbImage& image, int count, uint32_t seed, float brightness) {
    ArtRandom random(seed);
    static const Rgb kTints[] = {HexRgb(0xFFFFFF), HexRgb(0xCADAFF), HexRgb(0xFFE8C8), HexRgb(0xAFC4FF),
                                 HexRgb(0xFFF4E0)};
    for (int i = 0; i < count; ++i) {
        // Each star makes the same five draws before the branch, in this order; an extra or moved
        // draw would change the stars that follow.
        const float x = random.Range(0.0f, static_cast<float>(image.width));
        const float y = random.Range(0.0f, static_cast<float>(image.height));
        const float pick = random.Unit();
        const Rgb tint = kTints[random.Next() % 5];
        const float power = std::pow(random.Unit(), 3.0f);
        if (pick > 0.985f) {
            // A rare bright star with a halo and short spikes.
            image.AddGlow(x, y, 5.0f + 6.0f * power, tint * (0.7f * brightness), 2.2f);
            for (int k = -6; k <= 6; ++k) {
                // Dividing by 7 keeps the tips lit: k = 6 still gets a seventh of the centre's
                // light.
                const float fade = brightness * 0.35f * (1.0f - std::fabs(static_cast<float>(k)) / 7.0f);
                image.AddLight(static_cast<int>(x) + k, static_cast<int>(y), tint * fade);
                image.AddLight(static_cast<int>(x), static_cast<int>(y) + k, tint * fade);
            }
        } else {
            image.AddGlow(x, y, 1.2f + 1.0f * power, tint * ((0.25f + 0.75f * power) * brightness), 1.0f);
        }
    }
}

void PaintPlanet(RgbImage& image, float cx, float cy, float radius, Rgb land, Rgb sea, Rgb air,
                 float lightX, float lightY, uint32_t seed) {
    const float ll = std::sqrt(lightX * lightX + lightY * lightY);
    const float lx = lightX / ll, ly = lightY / ll;
    const int x0 = static_cast<int>(cx - radius * 1.2f), x1 = static_cast<int>(cx + radius * 1.2f);
    const int y0 = static_cast<int>(cy - radius * 1.2f), y1 = static_cast<int>(cy + radius * 1.2f);
    for (int y = std::max(y0, 0); y <= std::min(y1, image.height - 1); ++y) {
        for (int x = std::max(x0, 0); x <= std::min(x1, image.width - 1); ++x) {
            const float dx = (x + 0.5f - cx) / radius, dy = (y + 0.5f - cy) / radius;
            const float d2 = dx * dx + dy * dy;
            const float d = std::sqrt(d2);
            // Light on the sphere: its normal (dx, dy, z) against a light slightly in front.
            if (d < 1.0f) {
                const float z = std::sqrt(1.0f - d2);
                // The disc's centre has z = 1 and gets 0.35; the clamp leaves the side turned away
                // from the light at 0.
                const float lit = std::clamp(dx * lx + dy * ly + z * 0.35f, 0.0f, 1.0f);
                const float n = Fractal3(dx * 3.0f, dy * 3.0f, z * 3.0f, 4, seed);
                Rgb surface = n > 0.52f ? MixRgb(land, land * 0.6f, (n - 0.52f) * 3.0f) : sea;
                const float cloud = std::clamp((Fractal3(dx * 5.0f + 9.0f, dy * 9.0f, z * 5.0f, 4, seed + 3) - 0.55f) * 4.0f, 0.0f, 0.8f);
                surface = MixRgb(surface, HexRgb(0xF0F4FF), cloud);
                const float rim = std::pow(d, 6.0f);
                Rgb c = surface * (0.05f + 0.95f * lit) + air * (rim * (0.3f + lit));
                // (1 - d) * radius is the distance to the edge in pixels, so the outermost pixel
                // fades: half a pixel inside gives 0.5.
                const float cover = std::clamp((1.0f - d) * radius, 0.0f, 1.0f);
                image.Blend(x, y, c, cover);
            }
            // The atmosphere's glow outside the disc, strongest on the lit side.
            if (d > 0.97f && d < 1.15f) {
                // Falls from 1 at d = 0.97 to 0 at 1.15. Starting inside the disc covers the seam
                // where its edge fades.
                const float t = 1.0f - (d - 0.97f) / 0.18f;
                const float lit = std::clamp(dx / d * lx + dy / d * ly + 0.3f, 0.0f, 1.0f);
                image.AddLight(x, y, air * (t * t * lit * 0.9f));
            }
        }
    }
}
