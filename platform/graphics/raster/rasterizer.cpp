#include "platform/graphics/raster/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

// How a triangle becomes pixels:
//  1. Set-up (once per triangle, double precision): cull and reject degenerates, snap the corners to
//     1/256 pixel, build plane equations for every interpolated value, pick the span function for the
//     draw's state and the triangle's filter.
//  2. Coverage: exact integer edge walking on the snapped corners gives, per row, the pixels
//     [left, right) inside the clip rectangle. Centres are at integer coordinates; a pixel whose centre
//     lies exactly on a left or flat-top edge is inside, on a right or flat-bottom edge outside. Both
//     ends of a row are ceil(edge x), computed exactly, so triangles sharing an edge split its pixels
//     between them with neither gap nor overlap.
//  3. The span function: values at both ends of the row, fixed-point steps between them, texture
//     coordinates divided per block of 16 pixels. Its loop holds no state test.

namespace raster {
namespace {

// ---------------------------------------------------------------------------------------------
// Colour tables, built at compile time.

// Reduction of an 8-bit channel c to `levels` - 1 = 31 or 63: floor((c * (levels - 1) + t) / 255)
// where t is the threshold of the pixel's place in the 4x4 ordered pattern,
// t = (2 * pattern + 1) * 255 / 32 (7 ... 247), or t = 127 without dither, which rounds to nearest.
// The result never exceeds the top level, and averaged over the pattern it equals c * levels / 255.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
constexpr int kNoDither = 16;  // table row of the plain rounding

struct ReduceTables {
    uint8_t five[17][256];
    uint8_t six[17][256];
};

constexpr ReduceTables MakeReduceTables() {
    ReduceTables t{};
    for (int row = 0; row < 17; ++row) {
        const int threshold = row == kNoDither ? 127 : (2 * kBayer[row / 4][row % 4] + 1) * 255 / 32;
        for (int c = 0; c < 256; ++c) {
            t.five[row][c] = static_cast<uint8_t>((c * 31 + threshold) / 255);
            t.six[row][c] = static_cast<uint8_t>((c * 63 + threshold) / 255);
        }
    }
    return t;
}
constexpr ReduceTables kReduce = MakeReduceTables();

// A 16-bit pixel spread into 16-bit fields 0x0000'00RR'00GG'00BB (8-bit channels, bits replicated),
// as the sum of one entry for its low byte and one for its high byte: every channel's expansion
// splits exactly into the two bytes' parts, which the check below proves for every pixel.
struct SpreadTables {
    uint64_t low[256];
    uint64_t high[256];
};

constexpr uint64_t SpreadDirect(PixelFormat format, unsigned p) {
    unsigned r, g, b;
    if (format == PixelFormat::Rgb565) {
        const unsigned r5 = (p >> 11) & 31, g6 = (p >> 5) & 63, b5 = p & 31;
        r = (r5 << 3) | (r5 >> 2);
        g = (g6 << 2) | (g6 >> 4);
        b = (b5 << 3) | (b5 >> 2);
    } else {
        const unsigned r5 = (p >> 10) & 31, g5 = (p >> 5) & 31, b5 = p & 31;
        r = (r5 << 3) | (r5 >> 2);
        g = (g5 << 3) | (g5 >> 2);
        b = (b5 << 3) | (b5 >> 2);
    }
    return (uint64_t(r) << 32) | (uint64_t(g) << 16) | b;
}

constexpr SpreadTables MakeSpreadTables(PixelFormat format) {
    SpreadTables t{};
    for (unsigned i = 0; i < 256; ++i) {
        t.low[i] = SpreadDirect(format, i);
        t.high[i] = SpreadDirect(format, i << 8);
    }
    return t;
}
constexpr SpreadTables kSpread565 = MakeSpreadTables(PixelFormat::Rgb565);
constexpr SpreadTables kSpread555 = MakeSpreadTables(PixelFormat::Rgb555);

constexpr bool SpreadSplitsExactly(PixelFormat format, const SpreadTables& t) {
    for (unsigned p = 0; p < 65536; ++p) {
        if (t.low[p & 255] + t.high[p >> 8] != SpreadDirect(format, p)) return false;
    }
    return true;
}
static_assert(SpreadSplitsExactly(PixelFormat::Rgb565, kSpread565));
static_assert(SpreadSplitsExactly(PixelFormat::Rgb555, kSpread555));

inline uint64_t Spread(const SpreadTables& t, unsigned p) { return t.low[p & 255] + t.high[p >> 8]; }

// ---------------------------------------------------------------------------------------------
// Per-draw and per-triangle set-up shared by the span functions.

constexpr int kSubBits = 8;                  // corners snap to 1/256 pixel
constexpr double kSubScale = 1 << kSubBits;
constexpr double kGuard = 1 << 21;           // corners beyond +-2^21 pixels are clipped first
constexpr int kMaxTargetSide = 1 << 15;
constexpr int kBlock = 16;                   // pixels per perspective division

// value(x, y) = base + dx * x + dy * y, in pixel coordinates.
struct Plane {
    double base = 0, dx = 0, dy = 0;
    double At(double x, double y) const { return base + dx * x + dy * y; }
};

enum class DepthMode : uint8_t { None, Test, TestWrite, Write };
enum class TexMode : uint8_t { None, Point, Bilinear };

struct Setup;
using SpanFn = void (*)(const Setup&, int y, int x0, int x1);

struct Setup {
    // Target.
    uint8_t* pixels = nullptr;
    ptrdiff_t pitch = 0;
    uint8_t* depth = nullptr;
    ptrdiff_t depthPitch = 0;
    const SpreadTables* spread = nullptr;      // the target's (and every texture's) format
    const uint8_t (*reduceRed)[256] = nullptr; // 17 rows: the 16 dither places, then plain rounding
    const uint8_t (*reduceGreen)[256] = nullptr;
    int redShift = 11;
    bool dither = true;
    // Texture.
    const uint8_t* texels = nullptr;
    ptrdiff_t texPitch = 0;
    int texWidth = 0, texHeight = 0;
    unsigned colourKey = 0;
    // Planes of the current triangle.
    Plane z, q, uq, vq, red, green, blue, alpha;
};

inline double Clamp(double v, double lo, double hi) {
    // NaN lands on `lo`, so no conversion below ever sees a value out of range.
    return v >= lo ? (v <= hi ? v : hi) : lo;
}

// 16.16 colour channel from a plane value (0..255).
inline int32_t ColourFixed(double v) { return static_cast<int32_t>(Clamp(v, 0.0, 255.0) * 65536.0); }
// Depth 0..1 as z * 65535 with 16 fraction bits, plus a half so that >> 16 rounds.
inline uint32_t DepthFixed(double v) {
    return static_cast<uint32_t>(Clamp(v, 0.0, 1.0) * (65535.0 * 65536.0)) + 0x8000u;
}

// Linear stepping of one value from `start` at the first pixel to `end` at the last of `count`.
struct Stepper32 {
    int32_t value, step;
};
inline Stepper32 StepColour(double start, double end, int count) {
    const int32_t s = ColourFixed(start), e = ColourFixed(end);
    return {s, count > 1 ? static_cast<int32_t>((int64_t(e) - s) / (count - 1)) : 0};
}
struct StepperDepth {
    uint32_t value, step;  // step added modulo 2^32: values stay between the clamped ends
};
inline StepperDepth StepDepth(double start, double end, int count) {
    const uint32_t s = DepthFixed(start), e = DepthFixed(end);
    return {s, count > 1 ? static_cast<uint32_t>((int64_t(e) - int64_t(s)) / (count - 1)) : 0u};
}

// Wrapped coordinate: the fraction of a texture-space value as 0.32 fixed point, so that wrapping is
// the natural overflow of 32-bit addition and any texture size needs no modulo.
inline uint32_t WrapFixed(double t) {
    if (!(std::fabs(t) < 1e15)) t = 0.0;
    const double f = t - std::floor(t);
    return static_cast<uint32_t>(static_cast<uint64_t>(f * 4294967296.0));
}
// Clamped coordinate: texel units with 16 fraction bits; far values are held at +-2^40 texels,
// which still clamps to the same edge texel.
inline int64_t ClampFixed(double texelUnits) {
    return static_cast<int64_t>(Clamp(texelUnits, -1099511627776.0, 1099511627776.0) * 65536.0);
}

// Modulation factor of an 8-bit diffuse channel: 0..256, so that white leaves the texture unchanged.
inline unsigned ModulateFactor(int32_t fixed) {
    const unsigned d = static_cast<unsigned>(fixed) >> 16;
    return d + (d >> 7);
}

// round(v / 255) for 0 <= v <= 65535.
inline unsigned Div255(unsigned v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// ---------------------------------------------------------------------------------------------
// The span functions: one instance per combination of texture mode, addressing, colour key,
// blending and depth mode.

template <TexMode kTex, Address kAddress, bool kKey, Blend kBlend, DepthMode kDepth>
void DrawSpan(const Setup& s, int y, int x0, int x1) {
    const int count = x1 - x0;
    uint16_t* const dstRow = reinterpret_cast<uint16_t*>(s.pixels + y * s.pitch);
    uint16_t* zRow = nullptr;
    if constexpr (kDepth != DepthMode::None) zRow = reinterpret_cast<uint16_t*>(s.depth + y * s.depthPitch);

    const SpreadTables& spread = *s.spread;
    const int ditherRow = s.dither ? (y & 3) * 4 : kNoDither;
    const int ditherStep = s.dither ? 1 : 0;
    const uint8_t(*const reduceRed)[256] = s.reduceRed + ditherRow;
    const uint8_t(*const reduceGreen)[256] = s.reduceGreen + ditherRow;
    const int redShift = s.redShift;

    const double yd = y, xa = x0, xb = x1 - 1;
    StepperDepth z{0, 0};
    if constexpr (kDepth != DepthMode::None) z = StepDepth(s.z.At(xa, yd), s.z.At(xb, yd), count);
    Stepper32 r = StepColour(s.red.At(xa, yd), s.red.At(xb, yd), count);
    Stepper32 g = StepColour(s.green.At(xa, yd), s.green.At(xb, yd), count);
    Stepper32 b = StepColour(s.blue.At(xa, yd), s.blue.At(xb, yd), count);
    Stepper32 a{255 << 16, 0};
    if constexpr (kBlend == Blend::AlphaMix) a = StepColour(s.alpha.At(xa, yd), s.alpha.At(xb, yd), count);

    // Texture walking, set per block.
    const int texW = s.texWidth, texH = s.texHeight;
    const uint8_t* const texels = s.texels;
    const ptrdiff_t texPitch = s.texPitch;
    const unsigned key = s.colourKey;
    const double qRow = s.q.base + s.q.dy * yd, uqRow = s.uq.base + s.uq.dy * yd, vqRow = s.vq.base + s.vq.dy * yd;

    int x = x0;
    while (x < x1) {
        const int blockCount = kTex == TexMode::None ? x1 - x : std::min(kBlock, x1 - x);
        // Texture coordinates at the block's first and last pixel; linear in between.
        uint32_t uw = 0, vw = 0, duw = 0, dvw = 0;  // wrap
        int64_t uc = 0, vc = 0, duc = 0, dvc = 0;   // clamp
        if constexpr (kTex != TexMode::None) {
            const double xs = x, xe = x + blockCount - 1;
            const double qs = std::max(qRow + s.q.dx * xs, 1e-30), qe = std::max(qRow + s.q.dx * xe, 1e-30);
            const double us = (uqRow + s.uq.dx * xs) / qs, ue = (uqRow + s.uq.dx * xe) / qe;
            const double vs = (vqRow + s.vq.dx * xs) / qs, ve = (vqRow + s.vq.dx * xe) / qe;
            const double inv = blockCount > 1 ? 1.0 / (blockCount - 1) : 0.0;
            if constexpr (kAddress == Address::Wrap) {
                uw = WrapFixed(us);
                vw = WrapFixed(vs);
                duw = WrapFixed((ue - us) * inv);
                dvw = WrapFixed((ve - vs) * inv);
            } else {
                // Bilinear reads from half a texel up and left of the sample point.
                const double half = kTex == TexMode::Bilinear ? 0.5 : 0.0;
                uc = ClampFixed(us * texW - half);
                vc = ClampFixed(vs * texH - half);
                duc = (ClampFixed(ue * texW - half) - uc) / std::max(blockCount - 1, 1);
                dvc = (ClampFixed(ve * texH - half) - vc) / std::max(blockCount - 1, 1);
            }
        }

        for (int i = 0; i < blockCount; ++i, ++x, z.value += z.step, r.value += r.step,
                 g.value += g.step, b.value += b.step, a.value += a.step, uw += duw, vw += dvw, uc += duc,
                 vc += dvc) {
            uint16_t* const dst = dstRow + x;
            unsigned depthValue = 0;
            if constexpr (kDepth != DepthMode::None) {
                depthValue = z.value >> 16;
                if constexpr (kDepth == DepthMode::Test || kDepth == DepthMode::TestWrite) {
                    if (depthValue > zRow[x]) continue;
                }
            }

            unsigned cr, cg, cb;
            if constexpr (kTex == TexMode::None) {
                cr = static_cast<unsigned>(r.value) >> 16;
                cg = static_cast<unsigned>(g.value) >> 16;
                cb = static_cast<unsigned>(b.value) >> 16;
            } else if constexpr (kTex == TexMode::Point) {
                int tx, ty;
                if constexpr (kAddress == Address::Wrap) {
                    tx = static_cast<int>((uint64_t(uw) * unsigned(texW)) >> 32);
                    ty = static_cast<int>((uint64_t(vw) * unsigned(texH)) >> 32);
                } else {
                    tx = static_cast<int>(std::clamp<int64_t>(uc >> 16, 0, texW - 1));
                    ty = static_cast<int>(std::clamp<int64_t>(vc >> 16, 0, texH - 1));
                }
                const unsigned t = reinterpret_cast<const uint16_t*>(texels + ty * texPitch)[tx];
                if constexpr (kKey) {
                    if (t == key) continue;
                }
                const uint64_t c = Spread(spread, t);
                cr = (unsigned(c >> 32) * ModulateFactor(r.value)) >> 8;
                cg = (unsigned(c >> 16 & 0xFF) * ModulateFactor(g.value)) >> 8;
                cb = (unsigned(c & 0xFF) * ModulateFactor(b.value)) >> 8;
            } else {
                int tx0, tx1, ty0, ty1;
                unsigned fx, fy;
                if constexpr (kAddress == Address::Wrap) {
                    const int64_t wu = int64_t(texW) << 32, wv = int64_t(texH) << 32;
                    int64_t tu = int64_t(uint64_t(uw) * unsigned(texW)) - 0x80000000LL;
                    int64_t tv = int64_t(uint64_t(vw) * unsigned(texH)) - 0x80000000LL;
                    tu += tu < 0 ? wu : 0;
                    tv += tv < 0 ? wv : 0;
                    tx0 = static_cast<int>(tu >> 32);
                    ty0 = static_cast<int>(tv >> 32);
                    fx = static_cast<unsigned>(tu >> 24) & 0xFF;
                    fy = static_cast<unsigned>(tv >> 24) & 0xFF;
                    tx1 = tx0 + 1 == texW ? 0 : tx0 + 1;
                    ty1 = ty0 + 1 == texH ? 0 : ty0 + 1;
                } else {
                    const int64_t iu = uc >> 16, iv = vc >> 16;
                    fx = static_cast<unsigned>(uc >> 8) & 0xFF;
                    fy = static_cast<unsigned>(vc >> 8) & 0xFF;
                    tx0 = static_cast<int>(std::clamp<int64_t>(iu, 0, texW - 1));
                    tx1 = static_cast<int>(std::clamp<int64_t>(iu + 1, 0, texW - 1));
                    ty0 = static_cast<int>(std::clamp<int64_t>(iv, 0, texH - 1));
                    ty1 = static_cast<int>(std::clamp<int64_t>(iv + 1, 0, texH - 1));
                }
                const uint16_t* row0 = reinterpret_cast<const uint16_t*>(texels + ty0 * texPitch);
                const uint16_t* row1 = reinterpret_cast<const uint16_t*>(texels + ty1 * texPitch);
                const unsigned t00 = row0[tx0], t10 = row0[tx1], t01 = row1[tx0], t11 = row1[tx1];
                // Weights sum to exactly 256.
                const unsigned w11 = (fx * fy) >> 8, w10 = fx - w11, w01 = fy - w11, w00 = 256 - fx - fy + w11;
                uint64_t s00 = Spread(spread, t00), s10 = Spread(spread, t10);
                uint64_t s01 = Spread(spread, t01), s11 = Spread(spread, t11);
                if constexpr (kKey) {
                    // Keyed texels filter as transparent black; the pixel goes when they outweigh the rest.
                    const unsigned k00 = t00 == key, k10 = t10 == key, k01 = t01 == key, k11 = t11 == key;
                    if (k00 * w00 + k10 * w10 + k01 * w01 + k11 * w11 > 128) continue;
                    s00 &= uint64_t(k00) - 1;
                    s10 &= uint64_t(k10) - 1;
                    s01 &= uint64_t(k01) - 1;
                    s11 &= uint64_t(k11) - 1;
                }
                const uint64_t c = s00 * w00 + s10 * w10 + s01 * w01 + s11 * w11;  // 8.8 per field
                cr = (unsigned(c >> 32) * ModulateFactor(r.value)) >> 16;
                cg = (unsigned(c >> 16 & 0xFFFF) * ModulateFactor(g.value)) >> 16;
                cb = (unsigned(c & 0xFFFF) * ModulateFactor(b.value)) >> 16;
            }

            if constexpr (kBlend == Blend::Add) {
                const uint64_t d = Spread(spread, *dst);
                cr = std::min(cr + unsigned(d >> 32), 255u);
                cg = std::min(cg + unsigned(d >> 16 & 0xFF), 255u);
                cb = std::min(cb + unsigned(d & 0xFF), 255u);
            } else if constexpr (kBlend == Blend::AlphaMix) {
                const uint64_t d = Spread(spread, *dst);
                const unsigned sa = static_cast<unsigned>(a.value) >> 16, da = 255 - sa;
                cr = Div255(cr * sa + unsigned(d >> 32) * da);
                cg = Div255(cg * sa + unsigned(d >> 16 & 0xFF) * da);
                cb = Div255(cb * sa + unsigned(d & 0xFF) * da);
            }

            if constexpr (kDepth == DepthMode::TestWrite || kDepth == DepthMode::Write) zRow[x] = uint16_t(depthValue);
            const int place = (x & 3) * ditherStep;
            *dst = static_cast<uint16_t>((reduceRed[place][cr] << redShift) | (reduceGreen[place][cg] << 5) |
                                         reduceRed[place][cb]);
        }
    }
}

// The table of span functions, indexed by SpanIndex.
constexpr int SpanIndex(TexMode tex, Address address, bool key, Blend blend, DepthMode depth) {
    return (((int(tex) * 2 + int(address)) * 2 + int(key)) * 3 + int(blend)) * 4 + int(depth);
}
constexpr int kSpanCount = 3 * 2 * 2 * 3 * 4;

template <int kIndex>
constexpr SpanFn SpanAt() {
    constexpr auto depth = DepthMode(kIndex % 4);
    constexpr auto blend = Blend(kIndex / 4 % 3);
    constexpr bool key = kIndex / 12 % 2;
    constexpr auto address = Address(kIndex / 24 % 2);
    constexpr auto tex = TexMode(kIndex / 48);
    // Untextured spans ignore addressing and key: share one instance.
    if constexpr (tex == TexMode::None) {
        return &DrawSpan<TexMode::None, Address::Wrap, false, blend, depth>;
    } else {
        return &DrawSpan<tex, address, key, blend, depth>;
    }
}

template <int... kIndex>
constexpr auto MakeSpanTable(std::integer_sequence<int, kIndex...>) {
    struct Table {
        SpanFn fn[sizeof...(kIndex)];
    };
    return Table{{SpanAt<kIndex>()...}};
}
constexpr auto kSpans = MakeSpanTable(std::make_integer_sequence<int, kSpanCount>{});

// ---------------------------------------------------------------------------------------------
// Coverage.

struct FixedPoint {
    int64_t x, y;  // 1/256 pixel
};

inline int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    const int64_t q = a / b;
    return q - ((a % b) < 0);
}
inline int64_t CeilDiv(int64_t a, int64_t b) {  // b > 0
    const int64_t q = a / b;
    return q + ((a % b) > 0);
}

// Walks ceil(x of the edge at each row centre), exactly, from `top` to `bottom` (top.y < bottom.y).
struct EdgeWalk {
    int64_t x, error, denominator, stepX, stepError;

    void Start(FixedPoint top, FixedPoint bottom, int row) {
        const int64_t dy = bottom.y - top.y, dx = bottom.x - top.x;
        const int64_t numerator = top.x * dy + ((int64_t(row) << kSubBits) - top.y) * dx;
        denominator = dy << kSubBits;
        x = CeilDiv(numerator, denominator);
        error = x * denominator - numerator;  // 0 <= error < denominator
        const int64_t stepNumerator = dx << kSubBits;
        stepX = FloorDiv(stepNumerator, denominator);
        stepError = stepNumerator - stepX * denominator;
    }
    void Next() {
        x += stepX;
        error -= stepError;
        if (error < 0) {
            ++x;
            error += denominator;
        }
    }
};

inline int64_t CeilRow(int64_t fixedY) { return CeilDiv(fixedY, 1 << kSubBits); }

// Calls `span` for every row of the triangle inside `clip`. The corners may come in either winding.
void Cover(FixedPoint p0, FixedPoint p1, FixedPoint p2, const Rect& clip, const Setup& setup, SpanFn span) {
    if (p1.y < p0.y) std::swap(p0, p1);
    if (p2.y < p1.y) std::swap(p1, p2);
    if (p1.y < p0.y) std::swap(p0, p1);
    const int64_t cross = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    if (cross == 0) return;
    const bool longEdgeLeft = cross > 0;

    const int64_t top = std::max<int64_t>(CeilRow(p0.y), clip.y0);
    const int64_t middle = CeilRow(p1.y);
    const int64_t bottom = std::min<int64_t>(CeilRow(p2.y), clip.y1);
    if (top >= bottom) return;

    EdgeWalk longEdge, shortEdge;
    longEdge.Start(p0, p2, int(top));
    int row = int(top);
    for (int part = 0; part < 2; ++part) {
        const FixedPoint a = part == 0 ? p0 : p1, b = part == 0 ? p1 : p2;
        const int64_t end = part == 0 ? std::min(middle, bottom) : bottom;
        if (row >= end || a.y == b.y) continue;
        shortEdge.Start(a, b, row);
        for (; row < end; ++row) {
            const int64_t left = std::max<int64_t>(longEdgeLeft ? longEdge.x : shortEdge.x, clip.x0);
            const int64_t right = std::min<int64_t>(longEdgeLeft ? shortEdge.x : longEdge.x, clip.x1);
            if (left < right) span(setup, row, int(left), int(right));
            longEdge.Next();
            shortEdge.Next();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Triangle set-up.

struct DrawContext {
    Setup setup;
    const State* state = nullptr;
    bool textured = false;
    Rect clip{};
    int spanBase[2] = {0, 0};  // SpanIndex without the texture mode, per filter (point, bilinear)
};

inline double Channel(uint32_t argb, int shift) { return double((argb >> shift) & 0xFF); }

Plane MakePlane(const double (&x)[3], const double (&y)[3], double a0, double a1, double a2, double det) {
    Plane p;
    const double ex1 = x[1] - x[0], ey1 = y[1] - y[0], ex2 = x[2] - x[0], ey2 = y[2] - y[0];
    const double da1 = a1 - a0, da2 = a2 - a0;
    p.dx = (da1 * ey2 - da2 * ey1) / det;
    p.dy = (da2 * ex1 - da1 * ex2) / det;
    p.base = a0 - p.dx * x[0] - p.dy * y[0];
    return p;
}

FixedPoint Snap(double x, double y) {
    return {static_cast<int64_t>(std::nearbyint(x * kSubScale)), static_cast<int64_t>(std::nearbyint(y * kSubScale))};
}

// Sutherland-Hodgman against one side of the box; `axis` 0 is x, 1 is y; keeps points with
// sign * (coordinate - limit) <= 0.
int ClipPolygon(const double (*in)[2], int count, double (*out)[2], int axis, double limit, double sign) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const double* a = in[i];
        const double* b = in[(i + 1) % count];
        const double da = sign * (a[axis] - limit), db = sign * (b[axis] - limit);
        if (da <= 0) {
            out[n][0] = a[0];
            out[n][1] = a[1];
            ++n;
        }
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            // Computed from the same end whichever way the edge runs, so a neighbour that shares
            // the edge gets the very same point.
            const bool swap = a[0] > b[0] || (a[0] == b[0] && a[1] > b[1]);
            const double* p = swap ? b : a;
            const double* q = swap ? a : b;
            const double dp = swap ? db : da, dq = swap ? da : db;
            const double t = dp / (dp - dq);
            out[n][0] = p[0] + (q[0] - p[0]) * t;
            out[n][1] = p[1] + (q[1] - p[1]) * t;
            out[n][axis] = limit;
            ++n;
        }
    }
    return n;
}

void DrawTriangle(DrawContext& context, const Vertex& v0, const Vertex& v1, const Vertex& v2) {
    const Vertex* v[3] = {&v0, &v1, &v2};
    double x[3], y[3];
    bool inGuard = true;
    for (int i = 0; i < 3; ++i) {
        x[i] = v[i]->x;
        y[i] = v[i]->y;
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return;
        inGuard = inGuard && std::fabs(x[i]) <= kGuard && std::fabs(y[i]) <= kGuard;
    }
    const State& state = *context.state;
    FixedPoint fixed[3];
    double det;
    if (inGuard) {
        for (int i = 0; i < 3; ++i) {
            fixed[i] = Snap(x[i], y[i]);
            x[i] = double(fixed[i].x) / kSubScale;
            y[i] = double(fixed[i].y) / kSubScale;
        }
        const int64_t cross =
            (fixed[1].x - fixed[0].x) * (fixed[2].y - fixed[0].y) - (fixed[1].y - fixed[0].y) * (fixed[2].x - fixed[0].x);
        if (cross == 0) return;
        // y grows downwards: a positive cross product runs clockwise on the screen.
        if (cross < 0 && state.cull == Cull::CounterClockwise) return;
        det = double(cross) / (kSubScale * kSubScale);
    } else {
        det = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
        if (!(det != 0) || !std::isfinite(det)) return;
        if (det < 0 && state.cull == Cull::CounterClockwise) return;
    }

    Setup& s = context.setup;
    const Rect& clip = context.clip;
    int spanIndex = context.spanBase[0];
    TexMode tex = TexMode::None;
    if (context.textured) {
        // Perspective needs a positive 1/w everywhere; without one the triangle maps affinely.
        double q[3];
        bool perspective = true;
        for (int i = 0; i < 3; ++i) {
            q[i] = v[i]->rhw;
            perspective = perspective && std::isfinite(q[i]) && q[i] > 0;
        }
        if (!perspective) q[0] = q[1] = q[2] = 1.0;
        double u[3], w[3];
        for (int i = 0; i < 3; ++i) {
            u[i] = std::isfinite(v[i]->u) ? v[i]->u : 0.0;
            w[i] = std::isfinite(v[i]->v) ? v[i]->v : 0.0;
        }
        s.q = MakePlane(x, y, q[0], q[1], q[2], det);
        s.uq = MakePlane(x, y, u[0] * q[0], u[1] * q[1], u[2] * q[2], det);
        s.vq = MakePlane(x, y, w[0] * q[0], w[1] * q[1], w[2] * q[2], det);
        // Minification where one pixel covers more than one texel on average over the triangle.
        const double texelArea = std::fabs(((u[1] - u[0]) * (w[2] - w[0]) - (u[2] - u[0]) * (w[1] - w[0])) *
                                           double(s.texWidth) * double(s.texHeight));
        const bool minified = texelArea > std::fabs(det);
        const Filter filter = minified ? state.minFilter : state.magFilter;
        tex = filter == Filter::Bilinear ? TexMode::Bilinear : TexMode::Point;
        spanIndex = context.spanBase[filter == Filter::Bilinear ? 1 : 0];
    }
    const SpanFn span = kSpans.fn[spanIndex + int(tex) * 48];

    if (state.depthTest || state.depthWrite) {
        s.z = MakePlane(x, y, std::isfinite(v0.z) ? v0.z : 0.0, std::isfinite(v1.z) ? v1.z : 0.0,
                        std::isfinite(v2.z) ? v2.z : 0.0, det);
    }
    const bool diffuseColour = !context.textured || state.colour != ColourSource::Texture;
    if (diffuseColour) {
        s.red = MakePlane(x, y, Channel(v0.diffuse, 16), Channel(v1.diffuse, 16), Channel(v2.diffuse, 16), det);
        s.green = MakePlane(x, y, Channel(v0.diffuse, 8), Channel(v1.diffuse, 8), Channel(v2.diffuse, 8), det);
        s.blue = MakePlane(x, y, Channel(v0.diffuse, 0), Channel(v1.diffuse, 0), Channel(v2.diffuse, 0), det);
    } else {
        s.red = s.green = s.blue = Plane{255.0, 0.0, 0.0};
    }
    if (state.alpha == AlphaSource::Diffuse) {
        s.alpha = MakePlane(x, y, Channel(v0.diffuse, 24), Channel(v1.diffuse, 24), Channel(v2.diffuse, 24), det);
    } else {
        s.alpha = Plane{255.0, 0.0, 0.0};
    }

    if (inGuard) {
        Cover(fixed[0], fixed[1], fixed[2], clip, s, span);
        return;
    }
    // Far corners: cut the triangle to a box one pixel outside the clip rectangle (so the cut edges
    // never decide a pixel), then cover the pieces; the planes still come from the whole triangle.
    double polygon[2][9][2];
    for (int i = 0; i < 3; ++i) {
        polygon[0][i][0] = x[i];
        polygon[0][i][1] = y[i];
    }
    int n = 3;
    n = ClipPolygon(polygon[0], n, polygon[1], 0, clip.x0 - 1.0, -1.0);
    n = ClipPolygon(polygon[1], n, polygon[0], 0, clip.x1 + 1.0, 1.0);
    n = ClipPolygon(polygon[0], n, polygon[1], 1, clip.y0 - 1.0, -1.0);
    n = ClipPolygon(polygon[1], n, polygon[0], 1, clip.y1 + 1.0, 1.0);
    if (n < 3) return;
    const FixedPoint first = Snap(polygon[0][0][0], polygon[0][0][1]);
    for (int i = 1; i + 1 < n; ++i) {
        Cover(first, Snap(polygon[0][i][0], polygon[0][i][1]), Snap(polygon[0][i + 1][0], polygon[0][i + 1][1]), clip,
              s, span);
    }
}

bool TargetUsable(const Target& target) {
    return target.pixels && target.width > 0 && target.height > 0 && target.width <= kMaxTargetSide &&
           target.height <= kMaxTargetSide && target.pitch >= target.width * 2;
}

bool DepthUsable(const Target& target) { return target.depth && target.depthPitch >= target.width * 2; }

Rect Intersect(const Rect& a, const Target& target) {
    Rect r{std::max(a.x0, 0), std::max(a.y0, 0), std::min(a.x1, target.width), std::min(a.y1, target.height)};
    return r;
}

const SpreadTables& SpreadFor(PixelFormat format) {
    return format == PixelFormat::Rgb565 ? kSpread565 : kSpread555;
}

}  // namespace

void DrawTriangles(const Target& target, const State& state, const Vertex* vertices, int vertexCount,
                   const uint16_t* indices, int indexCount, const Rect& clip) {
    if (!TargetUsable(target) || !vertices || !indices || vertexCount <= 0 || indexCount < 3) return;
    DrawContext context;
    context.state = &state;
    context.clip = Intersect(clip, target);
    if (context.clip.x0 >= context.clip.x1 || context.clip.y0 >= context.clip.y1) return;

    Setup& s = context.setup;
    s.pixels = reinterpret_cast<uint8_t*>(target.pixels);
    s.pitch = target.pitch;
    s.spread = &SpreadFor(target.format);
    s.reduceRed = kReduce.five;
    s.reduceGreen = target.format == PixelFormat::Rgb565 ? kReduce.six : kReduce.five;
    s.redShift = target.format == PixelFormat::Rgb565 ? 11 : 10;
    s.dither = state.dither;

    context.textured = state.texture && state.colour != ColourSource::Diffuse;
    if (context.textured) {
        const Texture& t = *state.texture;
        if (!t.texels || t.width <= 0 || t.height <= 0 || t.pitch < t.width * 2) return;
        s.texels = reinterpret_cast<const uint8_t*>(t.texels);
        s.texPitch = t.pitch;
        s.texWidth = t.width;
        s.texHeight = t.height;
        s.colourKey = t.colourKey;
    }
    const bool key = context.textured && state.colourKey && state.texture->hasColourKey;

    DepthMode depth = DepthMode::None;
    if (DepthUsable(target)) {
        s.depth = reinterpret_cast<uint8_t*>(target.depth);
        s.depthPitch = target.depthPitch;
        if (state.depthTest) depth = state.depthWrite ? DepthMode::TestWrite : DepthMode::Test;
        else if (state.depthWrite) depth = DepthMode::Write;
    }
    context.spanBase[0] = SpanIndex(TexMode::None, state.address, key, state.blend, depth);
    context.spanBase[1] = context.spanBase[0];

    const int triangles = indexCount / 3;
    for (int t = 0; t < triangles; ++t) {
        const unsigned i0 = indices[3 * t], i1 = indices[3 * t + 1], i2 = indices[3 * t + 2];
        const unsigned limit = static_cast<unsigned>(vertexCount);
        if (i0 >= limit || i1 >= limit || i2 >= limit) continue;
        DrawTriangle(context, vertices[i0], vertices[i1], vertices[i2]);
    }
}

void Clear(const Target& target, const Rect& rect, bool clearColour, uint32_t colour, bool clearDepth, float depth) {
    if (!TargetUsable(target)) return;
    const Rect r = Intersect(rect, target);
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return;
    if (clearColour) {
        const uint16_t pixel = PackColour(target.format, colour);
        for (int y = r.y0; y < r.y1; ++y) {
            uint16_t* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(target.pixels) + ptrdiff_t(y) * target.pitch);
            std::fill(row + r.x0, row + r.x1, pixel);
        }
    }
    if (clearDepth && DepthUsable(target)) {
        const uint16_t value = static_cast<uint16_t>(DepthFixed(depth) >> 16);
        for (int y = r.y0; y < r.y1; ++y) {
            uint16_t* row =
                reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(target.depth) + ptrdiff_t(y) * target.depthPitch);
            std::fill(row + r.x0, row + r.x1, value);
        }
    }
}

uint16_t PackColour(PixelFormat format, uint32_t argb) {
    const unsigned r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    const auto& five = kReduce.five[kNoDither];
    if (format == PixelFormat::Rgb565) {
        return static_cast<uint16_t>((five[r] << 11) | (kReduce.six[kNoDither][g] << 5) | five[b]);
    }
    return static_cast<uint16_t>((five[r] << 10) | (five[g] << 5) | five[b]);
}

uint32_t UnpackColour(PixelFormat format, uint16_t pixel) {
    const uint64_t s = SpreadDirect(format, pixel);
    return 0xFF000000u | (uint32_t(s >> 32) << 16) | (uint32_t(s >> 16 & 0xFF) << 8) | uint32_t(s & 0xFF);
}

void DrawCommandsInRows(const Target& target, const DrawCommand* commands, int count, int y0, int y1) {
    if (!commands) return;
    for (int i = 0; i < count; ++i) {
        const DrawCommand& c = commands[i];
        Rect rect = c.rect;
        rect.y0 = std::max(rect.y0, y0);
        rect.y1 = std::min(rect.y1, y1);
        if (rect.y0 >= rect.y1) continue;
        if (c.kind == DrawCommand::Kind::Clear) {
            Clear(target, rect, c.clearColour, c.colour, c.clearDepth, c.depth);
        } else {
            DrawTriangles(target, c.state, c.vertices, c.vertexCount, c.indices, c.indexCount, rect);
        }
    }
}

}  // namespace raster
