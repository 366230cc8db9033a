/*
 * Turns a drawn cover mask into a softer or thicker one, leaving the source untouched so that it
 * can still be painted on top. Blurring runs a one-dimensional running average along rows and then
 * columns, three times over; growing searches a disc around each pixel. Results keep the source's
 * size, so whatever spreads past the border is lost and callers must leave a margin.
 */
#include "content/art/coverage_mask.h"

#include <algorithm>

namespace {

// Slides a window of 2 * radius + 1 pixels along each line, adding the pixel that enters and
// dropping the one that leaves, so the cost does not depend on the radius. With radius 2, a lone 1
// becomes five pixels of 0.2.
void BoxPass(std::vector<float>& v, int width, int height, int radius, bool horizontal) {
    std::vector<float> out(v.size(), 0.0f);
    const int lines = horizontal ? height : width, length = horizontal ? width : height;
    const float scale = 1.0f / (2 * radius + 1);
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> float {
            // Outside counts as empty while the divisor stays fixed, so cover fades towards the
            // border.
            if (i < 0 || i >= length) return 0.0f;
            return horizontal ? v[static_cast<size_t>(line) * width + i] : v[static_cast<size_t>(i) * width + line];
        };
        float sum = 0.0f;
        for (int i = -radius; i <= radius; ++i) sum += at(i);
        for (int i = 0; i < length; ++i) {
            const size_t index = horizontal ? static_cast<size_t>(line) * width + i : static_cast<size_t>(i) * width + line;
            out[index] = sum * scale;
            sum += at(i + radius + 1) - at(i - radius);
        }
    }
    // The sums need the old values until the end, hence the separate buffer.
    v.swap(out);
}

}  // namespace

CoverageMask CoverageMask::Blurred(int radius) const {
    CoverageMask out = *this;
    // A radius of zero or less gives a plain copy.
    if (radius <= 0) return out;
    // Each pass reaches `radius` further, so the blur spreads up to 3 * radius pixels.
    for (int pass = 0; pass < 3; ++pass) {
        BoxPass(out.values, width, height, radius, true);
        BoxPass(out.values, width, height, radius, false);
    }
    return out;
}

CoverageMask CoverageMask::Grown(int radius) const {
    CoverageMask out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float best = 0.0f;
            for (int dy = -radius; dy <= radius; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    // Round, not square: at radius 2 the offset (2, 0) counts, but (2, 1) does
                    // not, as 5 > 4.
                    if (dx * dx + dy * dy <= radius * radius) best = std::max(best, At(x + dx, y + dy));
                }
            }
            out.values[static_cast<size_t>(y) * width + x] = best;
        }
    }
    return out;
}
