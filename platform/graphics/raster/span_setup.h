#pragma once
// The rasterizer's private internals, shared by the triangle set-up (rasterizer.cpp, coverage.cpp)
// and the span functions (spans_*.cpp): the set-up record a span function reads, the planes it
// interpolates, and the table of span functions of one build of the pixel loops. Only the
// rasterizer's own files and tests include this header.

#include <cstddef>
#include <cstdint>

#include "platform/graphics/raster/rasterizer.h"

namespace raster::detail {

constexpr int kBlock = 16;                 // pixels per block: one perspective division, one lane pass
constexpr int kMaxTargetSide = 1 << 15;
constexpr int kMaxTextureSide = 1 << 15;   // wrapped addresses are 16-bit lanes

// value(x, y) = base + dx * x + dy * y, in pixel coordinates.
struct Plane {
    double base = 0, dx = 0, dy = 0;
    double At(double x, double y) const { return base + dx * x + dy * y; }
};

enum class DepthMode : uint8_t { None, Test, TestWrite, Write };
enum class TexMode : uint8_t { None, Point, Bilinear };

// The target format's channel layout.
struct Channels {
    int redShift;            // 11 or 10
    unsigned greenMask;      // 63 or 31
    int greenUp, greenDown;  // 8-bit green: (g << up) | (g >> down)
    unsigned greenScale;     // 1037 or 2106: a filtered green sum to 8 bits
};
constexpr Channels kChannels565{11, 63, 2, 4, 1037};
constexpr Channels kChannels555{10, 31, 3, 2, 2106};

// Everything a span function needs: the target, the texture and the current triangle's planes.
struct Setup {
    // Target.
    uint8_t* pixels = nullptr;
    ptrdiff_t pitch = 0;
    uint8_t* depth = nullptr;
    ptrdiff_t depthPitch = 0;
    Channels channels = kChannels565;
    bool dither = true;
    int clipRight = 0;  // the clip rectangle's x1: span functions touch no pixel at or past it
    // Texture.
    const uint8_t* texels = nullptr;
    ptrdiff_t texPitch = 0;
    int texWidth = 0, texHeight = 0;
    unsigned colourKey = 0;
    // Planes of the current triangle.
    Plane z, q, uq, vq, red, green, blue, alpha;
};

// Draws pixels x0 <= x < x1 of row y, all inside the clip rectangle.
using SpanFn = void (*)(const Setup&, int y, int x0, int x1);
// Draws rows top <= y < bottom of pixels x0 <= x < x1 (a rectangle inside the clip rectangle), as
// the span function of the same index draws them row by row.
using RectFn = void (*)(const Setup&, int top, int bottom, int x0, int x1);

// The span functions of one build of the pixel loops: one per combination of texture mode,
// addressing, colour key, blending and depth mode, at SpanIndex; and, for untextured triangles of
// one colour without depth work, one per target format and blend.
constexpr int SpanIndex(TexMode tex, Address address, bool key, Blend blend, DepthMode depth) {
    return (((int(tex) * 2 + int(address)) * 2 + int(key)) * 3 + int(blend)) * 4 + int(depth);
}
constexpr int kSpanCount = 3 * 2 * 2 * 3 * 4;
struct SpanTable {
    SpanFn spans[kSpanCount];
    RectFn rects[kSpanCount];
    SpanFn flat[2][3];  // [PixelFormat][Blend]
    const char* name;   // the instruction set, for PixelLoopsName
};

// The builds of the pixel loops. Which of them a program holds is decided by the library it links
// (see CMakeLists.txt); ChosenSpans returns the one this processor runs.
const SpanTable& Sse2Spans();
const SpanTable& Avx2Spans();
const SpanTable& PortableSpans();
const SpanTable& ChosenSpans();

inline double Clamp(double v, double lo, double hi) {
    // NaN lands on `lo`, so no conversion below ever sees a value out of range.
    return v >= lo ? (v <= hi ? v : hi) : lo;
}

// A colour channel (0..255) in 16.16 fixed point plus half a level, so that its integer part is the
// value rounded to the nearest level.
inline int32_t ColourFixed(double v) { return static_cast<int32_t>(Clamp(v, 0.0, 255.0) * 65536.0 + 32768.0); }
// Depth 0..1 as z * 65535 with 16 fraction bits, plus a half so that >> 16 rounds.
inline uint32_t DepthFixed(double v) {
    return static_cast<uint32_t>(Clamp(v, 0.0, 1.0) * (65535.0 * 65536.0)) + 0x8000u;
}

// floor(v / 255) for v < 65280.
constexpr unsigned FloorDiv255(unsigned v) { return (v + 1 + (v >> 8)) >> 8; }

}  // namespace raster::detail
