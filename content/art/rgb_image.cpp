/*
 * Draws shapes, glows and pasted pictures into a colour array and a transparency array that share
 * one index, y * width + x. The shape methods work out a strength per pixel and pass it to Blend
 * or AddLight, which drop positions outside the picture, so shapes may overhang its edges. At
 * itself checks nothing.
 */
#include "content/art/rgb_image.h"

#include <algorithm>
#include <cmath>

RgbImage::RgbImage(int w, int h, Rgb fill)
    : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill), transparent(static_cast<size_t>(w) * h, 0) {}

void RgbImage::Set(int x, int y, Rgb c) {
    if (!Inside(x, y)) return;
    At(x, y) = c;
    transparent[static_cast<size_t>(y) * width + x] = 0;
}

// Leaves the transparency mark alone, so light added to a transparent pixel does not make it show.
void RgbImage::AddLight(int x, int y, Rgb c) {
    if (!Inside(x, y)) return;
    At(x, y) = At(x, y) + c;
}

void RgbImage::Blend(int x, int y, Rgb c, float cover) {
    if (!Inside(x, y) || cover <= 0.0f) return;
    cover = std::min(cover, 1.0f);
    At(x, y) = MixRgb(At(x, y), c, cover);
    // The mark is all or nothing: cover 0.4 tints a transparent pixel but leaves it transparent,
    // while 0.5 makes it opaque.
    if (cover >= 0.5f) transparent[static_cast<size_t>(y) * width + x] = 0;
}

void RgbImage::MarkTransparent(int x, int y) {
    if (!Inside(x, y)) return;
    transparent[static_cast<size_t>(y) * width + x] = 1;
}

void RgbImage::AddGlow(float cx, float cy, float radius, Rgb colour, float falloff) {
    const int x0 = static_cast<int>(std::floor(cx - radius)), x1 = static_cast<int>(std::ceil(cx + radius));
    const int y0 = static_cast<int>(std::floor(cy - radius)), y1 = static_cast<int>(std::ceil(cy + radius));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy) / radius;
            // Also keeps the base of the power above 0. Halfway out, a falloff of 2 adds a quarter
            // of the colour.
            if (d >= 1.0f) continue;
            AddLight(x, y, colour * std::pow(1.0f - d, falloff));
        }
    }
}

void RgbImage::FillDisc(float cx, float cy, float radius, Rgb colour) {
    const int x0 = static_cast<int>(std::floor(cx - radius - 1)), x1 = static_cast<int>(std::ceil(cx + radius + 1));
    const int y0 = static_cast<int>(std::floor(cy - radius - 1)), y1 = static_cast<int>(std::ceil(cy + radius + 1));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            // Cover is 1 up to radius - 0.5, 0.5 at the radius and 0 from radius + 0.5, hence the
            // wider box above.
            const float cover = std::clamp(radius + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            Blend(x, y, colour, cover);
        }
    }
}

void RgbImage::FillRect(int x0, int y0, int x1, int y1, Rgb colour, float cover) {
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) Blend(x, y, colour, cover);
    }
}

void RgbImage::Paste(const RgbImage& source, int x, int y) {
    for (int sy = 0; sy < source.height; ++sy) {
        for (int sx = 0; sx < source.width; ++sx) {
            if (source.transparent[static_cast<size_t>(sy) * source.width + sx]) continue;
            Set(x + sx, y + sy, source.At(sx, sy));
        }
    }
}

Rgb RgbImage::Sample(float x, float y) const {
    // Pixel centres lie at half positions: x = 2.5 gives column 2 exactly, x = 3 an even mix of
    // columns 2 and 3. The picture must not be empty.
    x = std::clamp(x - 0.5f, 0.0f, static_cast<float>(width - 1));
    y = std::clamp(y - 0.5f, 0.0f, static_cast<float>(height - 1));
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
    const float tx = x - x0, ty = y - y0;
    const Rgb top = MixRgb(At(x0, y0), At(x1, y0), tx), bottom = MixRgb(At(x0, y1), At(x1, y1), tx);
    return MixRgb(top, bottom, ty);
}
