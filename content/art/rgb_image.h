#pragma once
// A picture being painted: floating-point red, green and blue per pixel (0 to 1, clamped only when
// written out) and a transparency mark per pixel. Transparent pixels become the pure cyan colour
// key when the picture is written; no painted colour ever does.

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
    float r = 0.0f, g = 0.0f, b = 0.0f;

    constexpr Rgb operator+(const Rgb& o) const { return {r + o.r, g + o.g, b + o.b}; }
    constexpr Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
    constexpr Rgb Times(const Rgb& o) const { return {r * o.r, g * o.g, b * o.b}; }
};

constexpr Rgb MixRgb(const Rgb& a, const Rgb& b, float t) { return a + (b + a * -1.0f) * t; }
// A colour from 0xRRGGBB.
constexpr Rgb HexRgb(uint32_t hex) {
    return {static_cast<float>((hex >> 16) & 255) / 255.0f, static_cast<float>((hex >> 8) & 255) / 255.0f,
            static_cast<float>(hex & 255) / 255.0f};
}

struct RgbImage {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;            // row by row, top row first
    std::vector<uint8_t> transparent;   // 1 where the colour key belongs

    RgbImage() = default;
    RgbImage(int w, int h, Rgb fill = {});

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgb& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgb& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Outside the picture nothing happens.
    void Set(int x, int y, Rgb c);
    void AddLight(int x, int y, Rgb c);               // additive
    void Blend(int x, int y, Rgb c, float cover);     // cover 0 keeps, 1 replaces
    void MarkTransparent(int x, int y);

    // A soft round glow centred on (cx, cy): colour × (1 - d/radius)^falloff, added.
    void AddGlow(float cx, float cy, float radius, Rgb colour, float falloff);
    // A filled disc with a one-pixel soft edge, blended over.
    void FillDisc(float cx, float cy, float radius, Rgb colour);
    // A filled axis-aligned rectangle [x0, x1) × [y0, y1), blended with `cover`.
    void FillRect(int x0, int y0, int x1, int y1, Rgb colour, float cover = 1.0f);
    // Copies `source` with its top-left corner at (x, y); transparent source pixels are skipped.
    void Paste(const RgbImage& source, int x, int y);
    // Colour at a fractional position, bilinear, edges clamped.
    Rgb Sample(float x, float y) const;
};
