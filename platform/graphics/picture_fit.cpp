/*
 * Compares the two shapes by cross-multiplying in 64 bits, free of rounding and overflow, then
 * shrinks and centres one side.
 */
#include "platform/graphics/picture_fit.h"

#include <cstdint>

PixelRect FitPictureKeepingShape(int outputWidth, int outputHeight, int width, int height) {
    if (outputWidth <= 0 || outputHeight <= 0 || width <= 0 || height <= 0) return PixelRect{};
    PixelRect fit{0, 0, outputWidth, outputHeight};
    const int64_t byWidth = static_cast<int64_t>(outputWidth) * height;   // output wider than the picture?
    const int64_t byHeight = static_cast<int64_t>(outputHeight) * width;
    if (byWidth > byHeight) {
        // A 640 x 480 picture on 1920 x 1080 gets w = 691200 / 480 = 1440, so left is 240 and
        // right 1680.
        const int w = static_cast<int>(byHeight / height);
        fit.left = (outputWidth - w) / 2;
        fit.right = fit.left + w;
    } else if (byWidth < byHeight) {
        const int h = static_cast<int>(byWidth / width);
        fit.top = (outputHeight - h) / 2;
        fit.bottom = fit.top + h;
    }
    return fit;
}
