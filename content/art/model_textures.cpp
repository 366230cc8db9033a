/*
 * Paints surface pictures in memory and, as a separate step, writes finished ones to the texture
 * folder. Each painter fills a new picture pixel by pixel from position and its arguments, so a
 * caller can draw more on the result before writing it. Colours may pass 1 here, and the size
 * limit is checked only at writing.
 */
#include "content/art/model_textures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "content/art/art_random.h"
#include "content/art/indexed_picture.h"

bool WriteModelTexture(const char* name, const RgbImage& image) {
    if (image.width > kMaxModelTexture || image.height > kMaxModelTexture) {
        std::fprintf(stderr, "content: the model texture %s is larger than %d pixels\n", name, kMaxModelTexture);
        return false;
    }
    const std::string path = std::string("Data\\textures\\") + name;
    return WritePicture(path.c_str(), image);
}

RgbImage PaintHullPlates(int size, Rgb base, Rgb seam, int platesAcross, uint32_t seed) {
    RgbImage image(size, size);
    // 128 pixels across 4 plates gives 32 each. platesAcross must be from 1 to size, since plate
    // is a divisor below; an even count that divides size keeps the brick pattern unbroken where
    // the tile repeats.
    const int plate = size / platesAcross;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int py = y / plate;
            // Every other row of plates is shifted half a plate, like brickwork.
            const int shifted = (x + (py % 2) * plate / 2) % size;
            const int cx = shifted / plate;
            const float shade = 0.85f + 0.3f * static_cast<float>(HashInts(cx, py, 0, seed) % 1000) / 1000.0f;
            const float grime = Fractal2(x / 16.0f, y / 16.0f, 4, seed + 1, size / 16);
            Rgb c = base * (shade * (0.85f + 0.3f * grime));
            const int lx = shifted % plate, ly = y % plate;
            if (lx == 0 || ly == 0) c = seam;
            else if (lx == 1 || ly == 1) c = c * 1.25f;  // a lit bevel along the seam
            // Rivets near the plate corners.
            const int rx = std::min(lx, plate - lx), ry = std::min(ly, plate - ly);
            // Measuring from the nearer seam gives four rivets a plate: with 32-pixel plates, at 3
            // and 29 each way.
            if (rx == 3 && ry == 3) c = c * 0.55f;
            image.At(x, y) = c;
        }
    }
    return image;
}

RgbImage PaintSkin(int width, int height, Rgb dark, Rgb light, Rgb spot, float spotAmount, uint32_t seed) {
    RgbImage image(width, height);
    const int period = 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = static_cast<float>(x) / width * period, v = static_cast<float>(y) / height * period;
            const float n = Fractal2(u, v, 4, seed, period);
            Rgb c = MixRgb(dark, light, std::clamp(n * 1.4f - 0.2f, 0.0f, 1.0f));
            // Spots: where a coarser noise peaks.
            const float s = Noise2(u * 2.0f, v * 2.0f, seed + 5, period * 2);
            // Spots begin at noise 0.68 and reach full strength at 0.805, which leaves a short
            // soft rim.
            const float spotCover = std::clamp((s - 0.68f) * 8.0f, 0.0f, 1.0f) * spotAmount;
            c = MixRgb(c, spot, spotCover);
            // Fine scales.
            const float scales = Noise2(u * 8.0f, v * 8.0f, seed + 9, period * 8);
            image.At(x, y) = c * (0.85f + 0.3f * scales);
        }
    }
    return image;
}

RgbImage PaintEyeball(int size, Rgb iris) {
    RgbImage image(size, size, HexRgb(0xE8E4D8));
    const float cx = size * 0.25f, cy = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance on the sphere's map, u counting double since it spans the whole way round.
            float dx = (x + 0.5f - cx) / size;
            // dx runs from about -0.25 to 0.75, so only the right side needs wrapping to measure
            // the shorter way round.
            if (dx > 0.5f) dx -= 1.0f;
            const float dy = (y + 0.5f - cy) / size;
            const float d = std::sqrt(dx * dx * 4.0f + dy * dy * 4.0f);
            Rgb c = HexRgb(0xE8E4D8) * (1.0f - 0.4f * std::min(d, 1.0f));
            if (d < 0.36f) c = iris * (0.7f + 0.6f * (0.36f - d) / 0.36f);
            // Must follow the iris, whose disc covers this one too.
            if (d < 0.16f) c = HexRgb(0x050308);
            image.At(x, y) = c;
        }
    }
    // Added last, because the loop assigns every pixel and would wipe the highlight out.
    image.AddGlow(cx - size * 0.05f, cy - size * 0.07f, size * 0.06f, HexRgb(0xFFFFFF), 1.0f);
    return image;
}

RgbImage PaintBolt(int width, int height, Rgb core, Rgb edge, uint32_t seed) {
    RgbImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float t = std::fabs((y + 0.5f) / height - 0.5f) * 2.0f;  // 0 at the middle row
            const float flicker = 0.85f + 0.3f * Noise2(x / 6.0f, y / 6.0f, seed, width / 6);
            // The cap stops the mix from running past edge, which it reaches at t of about 0.77:
            // at height 64, the outer seven rows on each side.
            const Rgb c = MixRgb(core, edge, std::min(1.0f, t * 1.3f)) * flicker;
            image.At(x, y) = c;
        }
    }
    return image;
}
