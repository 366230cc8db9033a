#pragma once
// How much of each pixel a shape covers (0 to 1): lettering from the glyph painter, blurred into
// glows or grown into outlines before it is coloured onto a picture.

#include <vector>

#include "content/art/rgb_image.h"

struct CoverageMask {
    int width = 0, height = 0;
    std::vector<float> values;  // row by row

    CoverageMask() = default;
    CoverageMask(int w, int h) : width(w), height(h), values(static_cast<size_t>(w) * h, 0.0f) {}

    float At(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : values[static_cast<size_t>(y) * width + x];
    }
    // Three box blurs of the given radius: close to a Gaussian, for glows.
    CoverageMask Blurred(int radius) const;
    // Each pixel takes the largest value within `radius` pixels: an outline when drawn beneath.
    CoverageMask Grown(int radius) const;
    // Paints colour(x, y) over `image` with this mask as cover, the mask's (0, 0) at (left, top).
    template <class ColourAt>
    void PaintOver(RgbImage& image, int left, int top, ColourAt colourAt) const {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const float cover = values[static_cast<size_t>(y) * width + x];
                if (cover > 0.0f) image.Blend(left + x, top + y, colourAt(x, y), cover);
            }
        }
    }
    // The same, added as light.
    template <class ColourAt>
    void AddLight(RgbImage& image, int left, int top, ColourAt colourAt) const {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const float cover = values[static_cast<size_t>(y) * width + x];
                if (cover > 0.0f) image.AddLight(left + x, top + y, colourAt(x, y) * cover);
            }
        }
    }
};
