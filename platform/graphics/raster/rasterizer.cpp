#include "platform/graphics/raster/rasterizer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

// The lane loops use SSE2 where the machine has it; QUORVIK_RASTER_PORTABLE forces the plain loops,
// which compute exactly the same values.
#if defined(__SSE2__) && !defined(QUORVIK_RASTER_PORTABLE)
#define QUORVIK_RASTER_SSE2 1
#include <emmintrin.h>
#include <immintrin.h>
#else
#define QUORVIK_RASTER_SSE2 0
#endif

// On x86-64 every span function is built twice: for the SSE2 baseline and for processors with AVX2,
// whose three-operand forms of the same instructions save the copies SSE2 needs. The choice is made
// per draw at run time; both compute exactly the same values.
#if QUORVIK_RASTER_SSE2 && defined(__GNUC__) && defined(__x86_64__)
#define QUORVIK_RASTER_WIDE 1
#define WIDE_TARGET __attribute__((target("avx2,bmi,bmi2")))
#else
#define QUORVIK_RASTER_WIDE 0
#endif

// The lane helpers must melt into their span function, or every block pays calls and spills.
#if defined(__GNUC__)
#define LANE_INLINE inline __attribute__((always_inline))
#else
#define LANE_INLINE inline
#endif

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
// Colour reduction and expansion.

// Reduction of an 8-bit channel c to 31 or 63 levels: floor((c * levels + t) / 255), where t is the
// threshold of the pixel's place in the 4x4 ordered pattern, t = (2 * pattern + 1) * 255 / 32
// (7 ... 247), or t = 127 without dither, which rounds to nearest. The result never exceeds the top
// level, and over the pattern it averages to c * levels / 255.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// 8-bit channels of a pixel, bits replicated, as 0x00RRGGBB.
constexpr uint32_t Expand(PixelFormat format, unsigned p) {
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
    return (r << 16) | (g << 8) | b;
}

// ---------------------------------------------------------------------------------------------
// Per-draw and per-triangle set-up shared by the span functions.

constexpr int kSubBits = 8;                  // corners snap to 1/256 pixel
constexpr double kSubScale = 1 << kSubBits;
constexpr double kGuard = 1 << 21;           // corners beyond +-2^21 pixels are clipped first
constexpr int kMaxTargetSide = 1 << 15;
constexpr int kMaxTextureSide = 1 << 15;  // wrapped addresses are 16-bit lanes
constexpr int kBlock = 16;                   // pixels per perspective division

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

struct Setup;
using SpanFn = void (*)(const Setup&, int y, int x0, int x1);

struct Setup {
    // Target.
    uint8_t* pixels = nullptr;
    ptrdiff_t pitch = 0;
    uint8_t* depth = nullptr;
    ptrdiff_t depthPitch = 0;
    Channels channels{11, 63, 2, 4, 1037};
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
// `perStep` is 1 / (count - 1), or 0 for a single pixel.
[[maybe_unused]] inline Stepper32 StepColour(double start, double end, double perStep) {
    const int32_t s = ColourFixed(start), e = ColourFixed(end);
    return {s, static_cast<int32_t>(double(int64_t(e) - s) * perStep)};
}
#if QUORVIK_RASTER_SSE2
// StepColour of a plane from its values at both ends of a span (`ends` = x of the first and last
// pixel), both computed at once with the very operations of Plane::At, Clamp and ColourFixed.
inline Stepper32 StepColourPlane(const Plane& p, __m128d ends, double y, double perStep) {
    const __m128d v = _mm_add_pd(_mm_add_pd(_mm_set1_pd(p.base), _mm_mul_pd(_mm_set1_pd(p.dx), ends)), _mm_set1_pd(p.dy * y));
    // max(v, 0) takes 0 for NaN, as Clamp does.
    const __m128d held = _mm_min_pd(_mm_max_pd(v, _mm_setzero_pd()), _mm_set1_pd(255.0));
    const __m128i fixed = _mm_cvttpd_epi32(_mm_mul_pd(held, _mm_set1_pd(65536.0)));
    const int32_t s = _mm_cvtsi128_si32(fixed), e = _mm_cvtsi128_si32(_mm_srli_si128(fixed, 4));
    return {s, static_cast<int32_t>(double(int64_t(e) - s) * perStep)};
}
#endif
struct StepperDepth {
    uint32_t value, step;  // step added modulo 2^32: values stay between the clamped ends
};
inline StepperDepth StepDepth(double start, double end, double perStep) {
    const uint32_t s = DepthFixed(start), e = DepthFixed(end);
    return {s, static_cast<uint32_t>(static_cast<int64_t>(double(int64_t(e) - int64_t(s)) * perStep))};
}

// Wrapped coordinate: the fraction of a texture-space value as 0.32 fixed point, so that wrapping is
// the natural overflow of 32-bit addition and any texture size needs no modulo.
inline uint32_t WrapFixed(double t) {
    // Below 2^31 in size the 32.32 value fits 64 bits and its low half is the fraction (truncating
    // instead of flooring moves it by less than 2^-32).
    if (std::fabs(t) < 2147483648.0) return static_cast<uint32_t>(static_cast<int64_t>(t * 4294967296.0));
    if (!(std::fabs(t) < 1e15)) return 0;
    const double f = t - std::floor(t);
    return static_cast<uint32_t>(static_cast<uint64_t>(f * 4294967296.0));
}
// Clamped coordinate: texel units with 16 fraction bits; far values are held at +-2^40 texels,
// which still clamps to the same edge texel.
inline int64_t ClampFixed(double texelUnits) {
    return static_cast<int64_t>(Clamp(texelUnits, -1099511627776.0, 1099511627776.0) * 65536.0);
}

// ---------------------------------------------------------------------------------------------
// The span functions: one instance per combination of texture mode, addressing, colour key,
// blending and depth mode. A span is drawn in blocks of kBlock pixels: texture addresses and texel
// reads are scalar, everything else works on the block's sixteen 16-bit lanes at once (SSE2 where
// the machine has it, plain loops with the very same arithmetic elsewhere). Lanes past the span's
// end compute harmlessly and are never stored.
//
// Colour arithmetic, all within 16 bits per lane:
//  - Texels and pixels expand to 8 bits per channel by replicating their top bits.
//  - Bilinear filtering weighs the 5- or 6-bit channels of four texels by weights summing to 256
//    and scales the sum to 8 bits: (sum * 2106) >> 16 for 5 bits, (sum * 1037) >> 16 for 6 bits.
//  - Modulation: (texture * (diffuse + (diffuse >> 7))) >> 8, so white diffuse leaves the texel as it is.
//  - Add: min(source + destination, 255). Mix: round((source * a + destination * (255 - a)) / 255).
//  - Reduction to 5 or 6 bits: see kBayer above; kThreshold holds its thresholds.

constexpr uint16_t kThreshold[4][4] = {{7, 135, 39, 167}, {199, 71, 231, 103}, {55, 183, 23, 151}, {247, 119, 215, 87}};
static_assert(kThreshold[3][0] == (2 * kBayer[3][0] + 1) * 255 / 32 &&
              kThreshold[1][2] == (2 * kBayer[1][2] + 1) * 255 / 32 &&
              kThreshold[2][3] == (2 * kBayer[2][3] + 1) * 255 / 32);

// The thresholds of 16 lanes for each row and starting column, and the plain rounding.
struct ThresholdLanes {
    alignas(16) uint16_t row[4][4][kBlock];
    alignas(16) uint16_t plain[kBlock];
};
constexpr ThresholdLanes MakeThresholdLanes() {
    ThresholdLanes t{};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            for (int i = 0; i < kBlock; ++i) t.row[y][x][i] = kThreshold[y][(x + i) & 3];
        }
    }
    for (int i = 0; i < kBlock; ++i) t.plain[i] = 127;
    return t;
}
constexpr ThresholdLanes kThresholdLanes = MakeThresholdLanes();

// floor(v / 255) for v < 65280.
LANE_INLINE unsigned FloorDiv255(unsigned v) { return (v + 1 + (v >> 8)) >> 8; }

struct alignas(16) Lanes {
    uint16_t v[kBlock];
    uint16_t& operator[](int i) { return v[i]; }
    uint16_t operator[](int i) const { return v[i]; }
};

// A block's working values.
struct Block {
    Lanes live;                  // 0xFFFF where the pixel is drawn
    Lanes zv;                    // depth values
    Lanes red, green, blue, alpha;
    Lanes t00, t10, t01, t11;    // texels (t00 alone for point sampling)
    Lanes fx, fy;                // bilinear fractions 0..255
    Lanes tx0, tx1, ty0, ty1;    // texel columns and rows (wrapped addressing)
    Lanes out;                   // finished pixels
};

// One per drawing thread. Lanes a short block leaves unused keep earlier, defined values.
thread_local Block tBlock{};

#if QUORVIK_RASTER_SSE2
using Vec = __m128i;
LANE_INLINE Vec Load(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const Vec*>(p)); }
LANE_INLINE void Store(uint16_t* p, Vec v) { _mm_storeu_si128(reinterpret_cast<Vec*>(p), v); }
LANE_INLINE Vec Splat(int v) { return _mm_set1_epi16(short(v)); }

// Eight lanes of (value + i * step) >> 16, i = 0..7, in 32-bit unsigned arithmetic.
LANE_INLINE Vec HighHalves(uint32_t value, uint32_t step) {
    const Vec steps = _mm_set1_epi32(int(step));  // (0, s, 2s, 3s) from shifted copies
    const Vec ramp = _mm_add_epi32(_mm_add_epi32(_mm_slli_si128(steps, 4), _mm_slli_si128(steps, 8)),
                                   _mm_slli_si128(steps, 12));
    const Vec lo = _mm_add_epi32(_mm_set1_epi32(int(value)), ramp);
    const Vec hi = _mm_add_epi32(_mm_set1_epi32(int(value + 4 * step)), ramp);
    const Vec bias = _mm_set1_epi32(32768);
    const Vec a = _mm_sub_epi32(_mm_srli_epi32(lo, 16), bias);
    const Vec b = _mm_sub_epi32(_mm_srli_epi32(hi, 16), bias);
    return _mm_xor_si128(_mm_packs_epi32(a, b), Splat(0x8000));
}

struct VecChannels {
    Vec redShift, greenUp, greenDown, greenMask, greenScale;
    explicit VecChannels(const Channels& c)
        : redShift(_mm_cvtsi32_si128(c.redShift)), greenUp(_mm_cvtsi32_si128(c.greenUp)),
          greenDown(_mm_cvtsi32_si128(c.greenDown)), greenMask(Splat(int(c.greenMask))),
          greenScale(Splat(int(c.greenScale))) {}
};
LANE_INLINE Vec Red5(Vec t, const VecChannels& c) { return _mm_and_si128(_mm_srl_epi16(t, c.redShift), Splat(31)); }
LANE_INLINE Vec GreenBits(Vec t, const VecChannels& c) { return _mm_and_si128(_mm_srli_epi16(t, 5), c.greenMask); }
LANE_INLINE Vec Blue5(Vec t) { return _mm_and_si128(t, Splat(31)); }
LANE_INLINE Vec Expand5(Vec v) { return _mm_or_si128(_mm_slli_epi16(v, 3), _mm_srli_epi16(v, 2)); }
LANE_INLINE Vec ExpandGreen(Vec v, const VecChannels& c) {
    return _mm_or_si128(_mm_sll_epi16(v, c.greenUp), _mm_srl_epi16(v, c.greenDown));
}
LANE_INLINE Vec Modulate(Vec texel8, Vec diffuse) {
    const Vec factor = _mm_add_epi16(diffuse, _mm_srli_epi16(diffuse, 7));
    return _mm_srli_epi16(_mm_mullo_epi16(texel8, factor), 8);
}
LANE_INLINE Vec Reduce(Vec c, Vec levels, Vec threshold) {
    const Vec x = _mm_add_epi16(_mm_mullo_epi16(c, levels), threshold);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, Splat(1)), _mm_srli_epi16(x, 8)), 8);
}
LANE_INLINE Vec MixDiv255(Vec v) {
    v = _mm_add_epi16(v, Splat(128));
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}
#endif

#if !QUORVIK_RASTER_SSE2
LANE_INLINE unsigned Red8(unsigned p, const Channels& c) {
    const unsigned r = (p >> c.redShift) & 31;
    return (r << 3) | (r >> 2);
}
LANE_INLINE unsigned Green8(unsigned p, const Channels& c) {
    const unsigned g = (p >> 5) & c.greenMask;
    return (g << c.greenUp) | (g >> c.greenDown);
}
LANE_INLINE unsigned Blue8(unsigned p) {
    const unsigned b = p & 31;
    return (b << 3) | (b >> 2);
}
LANE_INLINE unsigned ModulateOne(unsigned texel8, unsigned diffuse) { return (texel8 * (diffuse + (diffuse >> 7))) >> 8; }
#endif

// live = 0xFFFF in the first n lanes, 0 in the others.
LANE_INLINE void SetLive(Lanes& live, int n) {
#if QUORVIK_RASTER_SSE2
    const Vec count = Splat(n);
    Store(live.v, _mm_cmpgt_epi16(count, _mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0)));
    Store(live.v + 8, _mm_cmpgt_epi16(count, _mm_set_epi16(15, 14, 13, 12, 11, 10, 9, 8)));
#else
    for (int i = 0; i < kBlock; ++i) live[i] = i < n ? 0xFFFF : 0;
#endif
}

// live &= (zv <= zOld) over the first n lanes; returns whether any lane is still live.
LANE_INLINE bool DepthTest(Block& k, const uint16_t* zOld, [[maybe_unused]] int n) {
#if QUORVIK_RASTER_SSE2
    const Vec flip = Splat(0x8000);
    Vec any = _mm_setzero_si128();
    for (int h = 0; h < n; h += 8) {
        const Vec farther = _mm_cmpgt_epi16(_mm_xor_si128(Load(k.zv.v + h), flip), _mm_xor_si128(Load(zOld + h), flip));
        const Vec live = _mm_andnot_si128(farther, Load(k.live.v + h));
        Store(k.live.v + h, live);
        any = _mm_or_si128(any, live);
    }
    return _mm_movemask_epi8(any) != 0;
#else
    unsigned any = 0;
    for (int i = 0; i < n; ++i) {
        k.live[i] &= k.zv[i] <= zOld[i] ? 0xFFFF : 0;
        any |= k.live[i];
    }
    return any != 0;
#endif
}

// Eight-bit colour lanes from a 16.16 value and step: (value + i * step) >> 16 computed in 8.8, which
// stays within a sixteenth of a level over the block.
LANE_INLINE void ColourRamp(int32_t value, int32_t step, Lanes& out, [[maybe_unused]] int n) {
#if QUORVIK_RASTER_SSE2
    const Vec start = Splat(value >> 8), delta = Splat(step >> 8);
    Store(out.v, _mm_srli_epi16(_mm_add_epi16(start, _mm_mullo_epi16(delta, _mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0))), 8));
    if (n > 8) {
        Store(out.v + 8,
              _mm_srli_epi16(_mm_add_epi16(start, _mm_mullo_epi16(delta, _mm_set_epi16(15, 14, 13, 12, 11, 10, 9, 8))), 8));
    }
#else
    for (int i = 0; i < kBlock; ++i) out[i] = uint16_t(uint16_t((value >> 8) + i * (step >> 8)) >> 8);
#endif
}

LANE_INLINE void Ramp(uint32_t value, uint32_t step, Lanes& out, [[maybe_unused]] int n) {
#if QUORVIK_RASTER_SSE2
    Store(out.v, HighHalves(value, step));
    if (n > 8) Store(out.v + 8, HighHalves(value + 8 * step, step));
#else
    for (int i = 0; i < kBlock; ++i) out[i] = uint16_t((value + uint32_t(i) * step) >> 16);
#endif
}

// Point-sampled texels times the diffuse colour.
template <bool kKey>
LANE_INLINE void FilterPoint(Block& k, uint16_t key, const Channels& c, [[maybe_unused]] int n) {
#if QUORVIK_RASTER_SSE2
    const VecChannels vc(c);
    for (int h = 0; h < n; h += 8) {
        const Vec t = Load(k.t00.v + h);
        if constexpr (kKey) Store(k.live.v + h, _mm_andnot_si128(_mm_cmpeq_epi16(t, Splat(key)), Load(k.live.v + h)));
        Store(k.red.v + h, Modulate(Expand5(Red5(t, vc)), Load(k.red.v + h)));
        Store(k.green.v + h, Modulate(ExpandGreen(GreenBits(t, vc), vc), Load(k.green.v + h)));
        Store(k.blue.v + h, Modulate(Expand5(Blue5(t)), Load(k.blue.v + h)));
    }
#else
    for (int i = 0; i < kBlock; ++i) {
        const unsigned t = k.t00[i];
        if constexpr (kKey) k.live[i] &= t == key ? 0 : 0xFFFF;
        k.red[i] = uint16_t(ModulateOne(Red8(t, c), k.red[i]));
        k.green[i] = uint16_t(ModulateOne(Green8(t, c), k.green[i]));
        k.blue[i] = uint16_t(ModulateOne(Blue8(t), k.blue[i]));
    }
#endif
}

// Bilinear texels times the diffuse colour. Keyed texels filter as transparent black; the pixel is
// dropped where they weigh more than half.
template <bool kKey>
LANE_INLINE void FilterBilinear(Block& k, uint16_t key, const Channels& c, [[maybe_unused]] int n) {
#if QUORVIK_RASTER_SSE2
    const VecChannels vc(c);
    for (int h = 0; h < n; h += 8) {
        const Vec fx = Load(k.fx.v + h), fy = Load(k.fy.v + h);
        const Vec w11 = _mm_srli_epi16(_mm_mullo_epi16(fx, fy), 8);
        Vec w10 = _mm_sub_epi16(fx, w11), w01 = _mm_sub_epi16(fy, w11);
        Vec w00 = _mm_add_epi16(_mm_sub_epi16(_mm_sub_epi16(Splat(256), fx), fy), w11);
        Vec w11k = w11;
        const Vec t00 = Load(k.t00.v + h), t10 = Load(k.t10.v + h), t01 = Load(k.t01.v + h), t11 = Load(k.t11.v + h);
        if constexpr (kKey) {
            const Vec keyVec = Splat(key);
            const Vec k00 = _mm_cmpeq_epi16(t00, keyVec), k10 = _mm_cmpeq_epi16(t10, keyVec);
            const Vec k01 = _mm_cmpeq_epi16(t01, keyVec), k11 = _mm_cmpeq_epi16(t11, keyVec);
            const Vec keyed = _mm_add_epi16(_mm_add_epi16(_mm_and_si128(w00, k00), _mm_and_si128(w10, k10)),
                                            _mm_add_epi16(_mm_and_si128(w01, k01), _mm_and_si128(w11, k11)));
            Store(k.live.v + h, _mm_andnot_si128(_mm_cmpgt_epi16(keyed, Splat(128)), Load(k.live.v + h)));
            w00 = _mm_andnot_si128(k00, w00);
            w10 = _mm_andnot_si128(k10, w10);
            w01 = _mm_andnot_si128(k01, w01);
            w11k = _mm_andnot_si128(k11, w11);
        }
        const auto weigh = [&](Vec a, Vec b, Vec cc, Vec d) {
            return _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, w00), _mm_mullo_epi16(b, w10)),
                                 _mm_add_epi16(_mm_mullo_epi16(cc, w01), _mm_mullo_epi16(d, w11k)));
        };
        const Vec r = weigh(Red5(t00, vc), Red5(t10, vc), Red5(t01, vc), Red5(t11, vc));
        const Vec g = weigh(GreenBits(t00, vc), GreenBits(t10, vc), GreenBits(t01, vc), GreenBits(t11, vc));
        const Vec b = weigh(Blue5(t00), Blue5(t10), Blue5(t01), Blue5(t11));
        Store(k.red.v + h, Modulate(_mm_mulhi_epu16(r, Splat(2106)), Load(k.red.v + h)));
        Store(k.green.v + h, Modulate(_mm_mulhi_epu16(g, vc.greenScale), Load(k.green.v + h)));
        Store(k.blue.v + h, Modulate(_mm_mulhi_epu16(b, Splat(2106)), Load(k.blue.v + h)));
    }
#else
    for (int i = 0; i < kBlock; ++i) {
        const unsigned fx = k.fx[i], fy = k.fy[i];
        const unsigned w11 = (fx * fy) >> 8;
        unsigned w10 = fx - w11, w01 = fy - w11, w00 = 256 - fx - fy + w11, w11k = w11;
        const unsigned t00 = k.t00[i], t10 = k.t10[i], t01 = k.t01[i], t11 = k.t11[i];
        if constexpr (kKey) {
            const unsigned keyed =
                (t00 == key ? w00 : 0) + (t10 == key ? w10 : 0) + (t01 == key ? w01 : 0) + (t11 == key ? w11 : 0);
            k.live[i] &= keyed > 128 ? 0 : 0xFFFF;
            w00 = t00 == key ? 0 : w00;
            w10 = t10 == key ? 0 : w10;
            w01 = t01 == key ? 0 : w01;
            w11k = t11 == key ? 0 : w11;
        }
        const auto red5 = [&](unsigned t) { return (t >> c.redShift) & 31; };
        const auto green = [&](unsigned t) { return (t >> 5) & c.greenMask; };
        const unsigned r = red5(t00) * w00 + red5(t10) * w10 + red5(t01) * w01 + red5(t11) * w11k;
        const unsigned g = green(t00) * w00 + green(t10) * w10 + green(t01) * w01 + green(t11) * w11k;
        const unsigned b = (t00 & 31) * w00 + (t10 & 31) * w10 + (t01 & 31) * w01 + (t11 & 31) * w11k;
        k.red[i] = uint16_t(ModulateOne((r * 2106) >> 16, k.red[i]));
        k.green[i] = uint16_t(ModulateOne((g * c.greenScale) >> 16, k.green[i]));
        k.blue[i] = uint16_t(ModulateOne((b * 2106) >> 16, k.blue[i]));
    }
#endif
}

// Blends with the pixels at `dst`, reduces to the target format and leaves the result in k.out.
template <Blend kBlend>
LANE_INLINE void Finish(Block& k, const uint16_t* dst, const uint16_t* threshold, const Channels& c, [[maybe_unused]] int n) {
#if QUORVIK_RASTER_SSE2
    const VecChannels vc(c);
    const Vec five = Splat(31), greenLevels = Splat(int(c.greenMask));
    for (int h = 0; h < n; h += 8) {
        Vec r = Load(k.red.v + h), g = Load(k.green.v + h), b = Load(k.blue.v + h);
        if constexpr (kBlend != Blend::Opaque) {
            const Vec d = Load(dst + h);
            const Vec dr = Expand5(Red5(d, vc)), dg = ExpandGreen(GreenBits(d, vc), vc), db = Expand5(Blue5(d));
            if constexpr (kBlend == Blend::Add) {
                r = _mm_min_epi16(_mm_add_epi16(r, dr), Splat(255));
                g = _mm_min_epi16(_mm_add_epi16(g, dg), Splat(255));
                b = _mm_min_epi16(_mm_add_epi16(b, db), Splat(255));
            } else {
                const Vec sa = Load(k.alpha.v + h), da = _mm_sub_epi16(Splat(255), sa);
                r = MixDiv255(_mm_add_epi16(_mm_mullo_epi16(r, sa), _mm_mullo_epi16(dr, da)));
                g = MixDiv255(_mm_add_epi16(_mm_mullo_epi16(g, sa), _mm_mullo_epi16(dg, da)));
                b = MixDiv255(_mm_add_epi16(_mm_mullo_epi16(b, sa), _mm_mullo_epi16(db, da)));
            }
        }
        const Vec t = Load(threshold + h);
        const Vec out = _mm_or_si128(_mm_or_si128(_mm_sll_epi16(Reduce(r, five, t), vc.redShift),
                                                  _mm_slli_epi16(Reduce(g, greenLevels, t), 5)),
                                     Reduce(b, five, t));
        Store(k.out.v + h, out);
    }
#else
    for (int i = 0; i < n; ++i) {
        unsigned r = k.red[i], g = k.green[i], b = k.blue[i];
        if constexpr (kBlend == Blend::Add) {
            r = std::min(r + Red8(dst[i], c), 255u);
            g = std::min(g + Green8(dst[i], c), 255u);
            b = std::min(b + Blue8(dst[i]), 255u);
        } else if constexpr (kBlend == Blend::AlphaMix) {
            const unsigned sa = k.alpha[i], da = 255 - sa;
            const auto mix = [](unsigned v) {
                v += 128;
                return (v + (v >> 8)) >> 8;
            };
            r = mix(r * sa + Red8(dst[i], c) * da);
            g = mix(g * sa + Green8(dst[i], c) * da);
            b = mix(b * sa + Blue8(dst[i]) * da);
        }
        const unsigned t = threshold[i];
        k.out[i] = uint16_t((FloorDiv255(r * 31 + t) << c.redShift) | (FloorDiv255(g * c.greenMask + t) << 5) |
                            FloorDiv255(b * 31 + t));
    }
#endif
}

// Writes `values` where live, over the 16 lanes of a whole block.
// Writes `values` where live over the first n lanes rounded up to 8: the lanes past n are rewritten
// unchanged, so the caller keeps them inside its own clip rectangle.
LANE_INLINE void StoreLive(uint16_t* row, const Lanes& values, const Lanes& live, [[maybe_unused]] int n) {
#if QUORVIK_RASTER_SSE2
    for (int h = 0; h < n; h += 8) {
        const Vec keep = Load(live.v + h);
        Store(row + h, _mm_or_si128(_mm_and_si128(keep, Load(values.v + h)), _mm_andnot_si128(keep, Load(row + h))));
    }
#else
    for (int i = 0; i < n; ++i) row[i] = live[i] ? values[i] : row[i];
#endif
}

// Wrapped texel addresses of the first n lanes from 0.32 texture fractions u0 + i * du, v0 + i * dv.
// The top 16 bits of a fraction times the side give the texel position in 16.16; bilinear takes
// the texel half a texel up and left of it, wrapping -1 to the last texel, and its right and lower
// neighbours, wrapping the side to 0. Sides are at most 32768 texels.
template <bool kBilinear>
LANE_INLINE void WrapAddresses(Block& k, uint32_t u0, uint32_t du, uint32_t v0, uint32_t dv, int w, int h,
                          [[maybe_unused]] int n) {
#if QUORVIK_RASTER_SSE2
    const auto axis = [](uint32_t start, uint32_t step, int side, int lane, Lanes& first, Lanes& second,
                         Lanes& fraction) {
        const Vec fractions = HighHalves(start + uint32_t(lane) * step, step);
        const Vec sideVec = Splat(side);
        Vec whole = _mm_mulhi_epu16(fractions, sideVec);
        if constexpr (kBilinear) {
            const Vec part = _mm_mullo_epi16(fractions, sideVec);
            const Vec borrow = _mm_cmpeq_epi16(_mm_and_si128(part, Splat(0x8000)), _mm_setzero_si128());
            whole = _mm_add_epi16(whole, borrow);
            whole = _mm_add_epi16(whole, _mm_and_si128(_mm_cmpeq_epi16(whole, Splat(-1)), sideVec));
            const Vec next = _mm_add_epi16(whole, Splat(1));
            Store(second.v + lane, _mm_andnot_si128(_mm_cmpeq_epi16(next, sideVec), next));
            Store(fraction.v + lane, _mm_srli_epi16(_mm_xor_si128(part, Splat(0x8000)), 8));
        }
        Store(first.v + lane, whole);
    };
    for (int lane = 0; lane < n; lane += 8) {
        axis(u0, du, w, lane, k.tx0, k.tx1, k.fx);
        axis(v0, dv, h, lane, k.ty0, k.ty1, k.fy);
    }
#else
    const auto axis = [](uint32_t start, uint32_t step, int side, Lanes& first, Lanes& second, Lanes& fraction) {
        for (int i = 0; i < kBlock; ++i) {
            const unsigned position = ((start + uint32_t(i) * step) >> 16) * unsigned(side);  // 16.16 texels
            unsigned whole = position >> 16;
            if constexpr (kBilinear) {
                const unsigned part = position & 0xFFFF;
                whole = part & 0x8000 ? whole : (whole == 0 ? unsigned(side) - 1 : whole - 1);
                second[i] = uint16_t(whole + 1 == unsigned(side) ? 0 : whole + 1);
                fraction[i] = uint16_t((part ^ 0x8000) >> 8);
            }
            first[i] = uint16_t(whole);
        }
    };
    axis(u0, du, w, k.tx0, k.tx1, k.fx);
    axis(v0, dv, h, k.ty0, k.ty1, k.fy);
#endif
}

// Clamped texel addresses of the first n lanes from texel positions (16.16) u0 + i * du, v0 + i * dv:
// the texel under the position and, for bilinear, its right and lower neighbours, each held to the
// edge; the fractions are the positions' bits 8 to 15.
template <bool kBilinear>
LANE_INLINE void ClampAddresses(Block& k, int64_t u0, int64_t du, int64_t v0, int64_t dv, int w, int h, int n) {
    const auto axisLanes = [n](int64_t start, int64_t step, int side, Lanes& first, Lanes& second, Lanes& fraction) {
        for (int i = 0; i < n; ++i) {
            const int64_t position = start + i * step, whole = position >> 16;
            first[i] = uint16_t(std::clamp<int64_t>(whole, 0, side - 1));
            if constexpr (kBilinear) {
                second[i] = uint16_t(std::clamp<int64_t>(whole + 1, 0, side - 1));
                fraction[i] = uint16_t((position >> 8) & 0xFF);
            }
        }
    };
#if QUORVIK_RASTER_SSE2
    // Positions that stay within 32 bits over the block's lanes take four lanes at a time.
    const auto small = [](int64_t start, int64_t step) {
        return (start < 0 ? -start : start) + kBlock * (step < 0 ? -step : step) < (int64_t(1) << 30);
    };
    if (small(u0, du) && small(v0, dv)) {
        const auto axis = [](int32_t start, int32_t step, int side, int lane, Lanes& first, Lanes& second,
                             Lanes& fraction) {
            const Vec steps = _mm_set1_epi32(step);
            const Vec ramp = _mm_add_epi32(_mm_add_epi32(_mm_slli_si128(steps, 4), _mm_slli_si128(steps, 8)),
                                           _mm_slli_si128(steps, 12));
            const Vec lo = _mm_add_epi32(_mm_set1_epi32(start + lane * step), ramp);
            const Vec hi = _mm_add_epi32(_mm_set1_epi32(start + (lane + 4) * step), ramp);
            const Vec zero = _mm_setzero_si128(), top = _mm_set1_epi32(side - 1);
            const auto hold = [&](Vec v) {
                v = _mm_andnot_si128(_mm_cmpgt_epi32(zero, v), v);
                const Vec over = _mm_cmpgt_epi32(v, top);
                return _mm_or_si128(_mm_and_si128(over, top), _mm_andnot_si128(over, v));
            };
            const Vec wholeLo = _mm_srai_epi32(lo, 16), wholeHi = _mm_srai_epi32(hi, 16);
            Store(first.v + lane, _mm_packs_epi32(hold(wholeLo), hold(wholeHi)));
            if constexpr (kBilinear) {
                const Vec one = _mm_set1_epi32(1), byte = _mm_set1_epi32(0xFF);
                Store(second.v + lane, _mm_packs_epi32(hold(_mm_add_epi32(wholeLo, one)), hold(_mm_add_epi32(wholeHi, one))));
                Store(fraction.v + lane, _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, 8), byte),
                                                         _mm_and_si128(_mm_srli_epi32(hi, 8), byte)));
            }
        };
        for (int lane = 0; lane < n; lane += 8) {
            axis(int32_t(u0), int32_t(du), w, lane, k.tx0, k.tx1, k.fx);
            axis(int32_t(v0), int32_t(dv), h, lane, k.ty0, k.ty1, k.fy);
        }
        return;
    }
#endif
    axisLanes(u0, du, w, k.tx0, k.tx1, k.fx);
    axisLanes(v0, dv, h, k.ty0, k.ty1, k.fy);
}

#if QUORVIK_RASTER_WIDE
// The same lane arithmetic over a whole block of 16 lanes at once, for the AVX2 build. Each helper is
// the 256-bit twin of the SSE2 helper above it in name, and computes exactly its values.
using Wide = __m256i;
WIDE_TARGET inline Wide LoadW(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const Wide*>(p)); }
WIDE_TARGET inline void StoreW(uint16_t* p, Wide v) { _mm256_storeu_si256(reinterpret_cast<Wide*>(p), v); }
WIDE_TARGET inline Wide SplatW(int v) { return _mm256_set1_epi16(short(v)); }

struct WideChannels {
    __m128i redShift, greenUp, greenDown;
    Wide greenMask, greenScale;
    WIDE_TARGET explicit WideChannels(const Channels& c)
        : redShift(_mm_cvtsi32_si128(c.redShift)), greenUp(_mm_cvtsi32_si128(c.greenUp)),
          greenDown(_mm_cvtsi32_si128(c.greenDown)), greenMask(SplatW(int(c.greenMask))),
          greenScale(SplatW(int(c.greenScale))) {}
};
WIDE_TARGET inline Wide Red5W(Wide t, const WideChannels& c) { return _mm256_and_si256(_mm256_srl_epi16(t, c.redShift), SplatW(31)); }
WIDE_TARGET inline Wide GreenBitsW(Wide t, const WideChannels& c) { return _mm256_and_si256(_mm256_srli_epi16(t, 5), c.greenMask); }
WIDE_TARGET inline Wide Blue5W(Wide t) { return _mm256_and_si256(t, SplatW(31)); }
WIDE_TARGET inline Wide Expand5W(Wide v) { return _mm256_or_si256(_mm256_slli_epi16(v, 3), _mm256_srli_epi16(v, 2)); }
WIDE_TARGET inline Wide ExpandGreenW(Wide v, const WideChannels& c) {
    return _mm256_or_si256(_mm256_sll_epi16(v, c.greenUp), _mm256_srl_epi16(v, c.greenDown));
}
WIDE_TARGET inline Wide ModulateW(Wide texel8, Wide diffuse) {
    const Wide factor = _mm256_add_epi16(diffuse, _mm256_srli_epi16(diffuse, 7));
    return _mm256_srli_epi16(_mm256_mullo_epi16(texel8, factor), 8);
}
WIDE_TARGET inline Wide ReduceW(Wide c, Wide levels, Wide threshold) {
    const Wide x = _mm256_add_epi16(_mm256_mullo_epi16(c, levels), threshold);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, SplatW(1)), _mm256_srli_epi16(x, 8)), 8);
}
WIDE_TARGET inline Wide MixDiv255W(Wide v) {
    v = _mm256_add_epi16(v, SplatW(128));
    return _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_srli_epi16(v, 8)), 8);
}
// Sixteen lanes of (value + i * step) >> 16 in 32-bit unsigned arithmetic (HighHalves twice).
WIDE_TARGET inline Wide HighHalvesW(uint32_t value, uint32_t step) {
    const __m256i ramp = _mm256_mullo_epi32(_mm256_set1_epi32(int(step)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i lo = _mm256_add_epi32(_mm256_set1_epi32(int(value)), ramp);
    const __m256i hi = _mm256_add_epi32(_mm256_set1_epi32(int(value + 8 * step)), ramp);
    // Unsigned high halves pack without saturating once biased into the signed range; the pack
    // works within 128-bit halves, so the quarters are put back in order afterwards.
    const __m256i bias = _mm256_set1_epi32(32768);
    const __m256i packed = _mm256_packs_epi32(_mm256_sub_epi32(_mm256_srli_epi32(lo, 16), bias),
                                              _mm256_sub_epi32(_mm256_srli_epi32(hi, 16), bias));
    return _mm256_xor_si256(_mm256_permute4x64_epi64(packed, 0xD8), SplatW(0x8000));
}

template <bool kKey>
WIDE_TARGET void FilterPointWide(Block& k, uint16_t key, const Channels& c) {
    const WideChannels wc(c);
    const Wide t = LoadW(k.t00.v);
    if constexpr (kKey) StoreW(k.live.v, _mm256_andnot_si256(_mm256_cmpeq_epi16(t, SplatW(key)), LoadW(k.live.v)));
    StoreW(k.red.v, ModulateW(Expand5W(Red5W(t, wc)), LoadW(k.red.v)));
    StoreW(k.green.v, ModulateW(ExpandGreenW(GreenBitsW(t, wc), wc), LoadW(k.green.v)));
    StoreW(k.blue.v, ModulateW(Expand5W(Blue5W(t)), LoadW(k.blue.v)));
}

template <bool kKey>
WIDE_TARGET void FilterBilinearWide(Block& k, uint16_t key, const Channels& c) {
    const WideChannels wc(c);
    const Wide fx = LoadW(k.fx.v), fy = LoadW(k.fy.v);
    const Wide w11 = _mm256_srli_epi16(_mm256_mullo_epi16(fx, fy), 8);
    Wide w10 = _mm256_sub_epi16(fx, w11), w01 = _mm256_sub_epi16(fy, w11);
    Wide w00 = _mm256_add_epi16(_mm256_sub_epi16(_mm256_sub_epi16(SplatW(256), fx), fy), w11);
    Wide w11k = w11;
    const Wide t00 = LoadW(k.t00.v), t10 = LoadW(k.t10.v), t01 = LoadW(k.t01.v), t11 = LoadW(k.t11.v);
    if constexpr (kKey) {
        const Wide keyVec = SplatW(key);
        const Wide k00 = _mm256_cmpeq_epi16(t00, keyVec), k10 = _mm256_cmpeq_epi16(t10, keyVec);
        const Wide k01 = _mm256_cmpeq_epi16(t01, keyVec), k11 = _mm256_cmpeq_epi16(t11, keyVec);
        const Wide keyed = _mm256_add_epi16(_mm256_add_epi16(_mm256_and_si256(w00, k00), _mm256_and_si256(w10, k10)),
                                            _mm256_add_epi16(_mm256_and_si256(w01, k01), _mm256_and_si256(w11, k11)));
        StoreW(k.live.v, _mm256_andnot_si256(_mm256_cmpgt_epi16(keyed, SplatW(128)), LoadW(k.live.v)));
        w00 = _mm256_andnot_si256(k00, w00);
        w10 = _mm256_andnot_si256(k10, w10);
        w01 = _mm256_andnot_si256(k01, w01);
        w11k = _mm256_andnot_si256(k11, w11);
    }
    const auto weigh = [&](Wide a, Wide b, Wide cc, Wide d) WIDE_TARGET {
        return _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, w00), _mm256_mullo_epi16(b, w10)),
                                _mm256_add_epi16(_mm256_mullo_epi16(cc, w01), _mm256_mullo_epi16(d, w11k)));
    };
    const Wide r = weigh(Red5W(t00, wc), Red5W(t10, wc), Red5W(t01, wc), Red5W(t11, wc));
    const Wide g = weigh(GreenBitsW(t00, wc), GreenBitsW(t10, wc), GreenBitsW(t01, wc), GreenBitsW(t11, wc));
    const Wide b = weigh(Blue5W(t00), Blue5W(t10), Blue5W(t01), Blue5W(t11));
    StoreW(k.red.v, ModulateW(_mm256_mulhi_epu16(r, SplatW(2106)), LoadW(k.red.v)));
    StoreW(k.green.v, ModulateW(_mm256_mulhi_epu16(g, wc.greenScale), LoadW(k.green.v)));
    StoreW(k.blue.v, ModulateW(_mm256_mulhi_epu16(b, SplatW(2106)), LoadW(k.blue.v)));
}

template <Blend kBlend>
WIDE_TARGET void FinishWide(Block& k, const uint16_t* dst, const uint16_t* threshold, const Channels& c) {
    const WideChannels wc(c);
    Wide r = LoadW(k.red.v), g = LoadW(k.green.v), b = LoadW(k.blue.v);
    if constexpr (kBlend != Blend::Opaque) {
        const Wide d = LoadW(dst);
        const Wide dr = Expand5W(Red5W(d, wc)), dg = ExpandGreenW(GreenBitsW(d, wc), wc), db = Expand5W(Blue5W(d));
        if constexpr (kBlend == Blend::Add) {
            r = _mm256_min_epi16(_mm256_add_epi16(r, dr), SplatW(255));
            g = _mm256_min_epi16(_mm256_add_epi16(g, dg), SplatW(255));
            b = _mm256_min_epi16(_mm256_add_epi16(b, db), SplatW(255));
        } else {
            const Wide sa = LoadW(k.alpha.v), da = _mm256_sub_epi16(SplatW(255), sa);
            r = MixDiv255W(_mm256_add_epi16(_mm256_mullo_epi16(r, sa), _mm256_mullo_epi16(dr, da)));
            g = MixDiv255W(_mm256_add_epi16(_mm256_mullo_epi16(g, sa), _mm256_mullo_epi16(dg, da)));
            b = MixDiv255W(_mm256_add_epi16(_mm256_mullo_epi16(b, sa), _mm256_mullo_epi16(db, da)));
        }
    }
    const Wide t = LoadW(threshold), five = SplatW(31);
    StoreW(k.out.v, _mm256_or_si256(_mm256_or_si256(_mm256_sll_epi16(ReduceW(r, five, t), wc.redShift),
                                                    _mm256_slli_epi16(ReduceW(g, wc.greenMask, t), 5)),
                                    ReduceW(b, five, t)));
}

// WrapAddresses over 16 lanes.
template <bool kBilinear>
WIDE_TARGET void WrapAddressesWide(Block& k, uint32_t u0, uint32_t du, uint32_t v0, uint32_t dv, int w, int h) {
    const auto axis = [](uint32_t start, uint32_t step, int side, Lanes& first, Lanes& second, Lanes& fraction) WIDE_TARGET {
        const Wide fractions = HighHalvesW(start, step);
        const Wide sideVec = SplatW(side);
        Wide whole = _mm256_mulhi_epu16(fractions, sideVec);
        if constexpr (kBilinear) {
            const Wide part = _mm256_mullo_epi16(fractions, sideVec);
            const Wide borrow = _mm256_cmpeq_epi16(_mm256_and_si256(part, SplatW(0x8000)), _mm256_setzero_si256());
            whole = _mm256_add_epi16(whole, borrow);
            whole = _mm256_add_epi16(whole, _mm256_and_si256(_mm256_cmpeq_epi16(whole, SplatW(-1)), sideVec));
            const Wide next = _mm256_add_epi16(whole, SplatW(1));
            StoreW(second.v, _mm256_andnot_si256(_mm256_cmpeq_epi16(next, sideVec), next));
            StoreW(fraction.v, _mm256_srli_epi16(_mm256_xor_si256(part, SplatW(0x8000)), 8));
        }
        StoreW(first.v, whole);
    };
    axis(u0, du, w, k.tx0, k.tx1, k.fx);
    axis(v0, dv, h, k.ty0, k.ty1, k.fy);
}

// Eight lanes from `half` of 16, widened to 32 bits.
WIDE_TARGET inline __m256i Widen(Wide lanes, int half) {
    return _mm256_cvtepu16_epi32(half ? _mm256_extracti128_si256(lanes, 1) : _mm256_castsi256_si128(lanes));
}

// ClampAddresses over 16 lanes, for positions that stay within 32 bits over the block; false
// (nothing written) for others.
template <bool kBilinear>
WIDE_TARGET bool ClampAddressesWide(Block& k, int64_t u0, int64_t du, int64_t v0, int64_t dv, int w, int h) {
    const auto small = [](int64_t start, int64_t step) {
        return (start < 0 ? -start : start) + kBlock * (step < 0 ? -step : step) < (int64_t(1) << 30);
    };
    if (!small(u0, du) || !small(v0, dv)) return false;
    const auto axis = [](int32_t start, int32_t step, int side, Lanes& first, Lanes& second, Lanes& fraction) WIDE_TARGET {
        const __m256i ramp = _mm256_mullo_epi32(_mm256_set1_epi32(step), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i lo = _mm256_add_epi32(_mm256_set1_epi32(start), ramp);
        const __m256i hi = _mm256_add_epi32(_mm256_set1_epi32(start + 8 * step), ramp);
        const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi32(side - 1);
        const auto hold = [&](__m256i v) WIDE_TARGET { return _mm256_min_epi32(_mm256_max_epi32(v, zero), top); };
        // The pack works within 128-bit halves; the permute puts the lanes back in order.
        const auto pack = [&](__m256i a, __m256i b) WIDE_TARGET {
            return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
        };
        const __m256i wholeLo = _mm256_srai_epi32(lo, 16), wholeHi = _mm256_srai_epi32(hi, 16);
        StoreW(first.v, pack(hold(wholeLo), hold(wholeHi)));
        if constexpr (kBilinear) {
            const __m256i one = _mm256_set1_epi32(1), byte = _mm256_set1_epi32(0xFF);
            StoreW(second.v, pack(hold(_mm256_add_epi32(wholeLo, one)), hold(_mm256_add_epi32(wholeHi, one))));
            StoreW(fraction.v, pack(_mm256_and_si256(_mm256_srli_epi32(lo, 8), byte), _mm256_and_si256(_mm256_srli_epi32(hi, 8), byte)));
        }
    };
    axis(int32_t(u0), int32_t(du), w, k.tx0, k.tx1, k.fx);
    axis(int32_t(v0), int32_t(dv), h, k.ty0, k.ty1, k.fy);
    return true;
}

// Bilinear texels of the first n lanes by gathering: where no lane wraps or clamps
// between a texel and its right neighbour, each row's pair is one 32-bit read, and only the first
// n lanes read. False (nothing read) where some lane's pair is split or the texture is too large for
// 32-bit offsets; the caller then reads lane by lane.
WIDE_TARGET bool GatherBilinear(Block& k, const uint8_t* texels, ptrdiff_t texPitch, int n) {
    if (texPitch >= 65536) return false;
    const Wide tx0 = LoadW(k.tx0.v);
    const Wide next = _mm256_cmpeq_epi16(LoadW(k.tx1.v), _mm256_add_epi16(tx0, SplatW(1)));
    const uint32_t used = n >= 16 ? 0xFFFFFFFFu : (1u << (2 * n)) - 1;
    if ((uint32_t(_mm256_movemask_epi8(next)) & used) != used) return false;
    const __m256i pitch = _mm256_set1_epi32(int(texPitch));
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const int* base = reinterpret_cast<const int*>(texels);
    __m256i pairs[2][2] = {};  // [row][half]
    const Wide rowLanes[2] = {LoadW(k.ty0.v), LoadW(k.ty1.v)};
    for (int half = 0; half < (n > 8 ? 2 : 1); ++half) {
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - 8 * half), lanes);
        const __m256i columns = _mm256_slli_epi32(Widen(tx0, half), 1);
        for (int r = 0; r < 2; ++r) {
            const __m256i row = Widen(rowLanes[r], half);
            const __m256i offset = _mm256_add_epi32(_mm256_mullo_epi32(row, pitch), columns);
            pairs[r][half] = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, offset, mask, 1);
        }
    }
    // Low halves are the left texels, high halves the right; the pack works within 128-bit halves.
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    Lanes* left[2] = {&k.t00, &k.t01};
    Lanes* right[2] = {&k.t10, &k.t11};
    for (int r = 0; r < 2; ++r) {
        const __m256i a = pairs[r][0], b = pairs[r][1];
        StoreW(left[r]->v, _mm256_permute4x64_epi64(_mm256_packus_epi32(_mm256_and_si256(a, low), _mm256_and_si256(b, low)), 0xD8));
        StoreW(right[r]->v, _mm256_permute4x64_epi64(_mm256_packus_epi32(_mm256_srli_epi32(a, 16), _mm256_srli_epi32(b, 16)), 0xD8));
    }
    return true;
}

// 16-bit texels at byte offsets (first `mask` lanes only). Each is read as 32 bits starting two
// bytes early, so no read reaches past the texel itself; a texel at offset 0 is read from there.
WIDE_TARGET inline __m256i GatherTexels(const uint8_t* texels, __m256i offset, __m256i mask) {
    const __m256i early = _mm256_cmpgt_epi32(offset, _mm256_set1_epi32(1));
    const __m256i start = _mm256_sub_epi32(offset, _mm256_and_si256(early, _mm256_set1_epi32(2)));
    const __m256i words = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(texels), start, mask, 1);
    return _mm256_blendv_epi8(_mm256_and_si256(words, _mm256_set1_epi32(0xFFFF)), _mm256_srli_epi32(words, 16), early);
}

// A lane array as one value, read as it was written: whole after a block of more than eight lanes,
// whose helpers store all 16 lanes at once, the first eight alone after a shorter one. (A read that
// spans stores, or takes part of a wider one, waits for them to reach the cache.)
WIDE_TARGET inline Wide LoadLanes(const Lanes& l, int n) {
    return n > 8 ? LoadW(l.v) : _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(l.v)));
}

// Point or bilinear texels of the first n lanes by gathering, lane by lane where no pair read serves.
// False (nothing read) where the texture is too large for 32-bit offsets.
template <bool kBilinear>
WIDE_TARGET bool GatherBlock(Block& k, const uint8_t* texels, ptrdiff_t texPitch, int n) {
    if (texPitch >= 65536) return false;
    // Four reads a lane cost more than reading lane by lane, and so do pairs for eight lanes or
    // fewer: bilinear gathers only the pairs of longer blocks.
    if constexpr (kBilinear) return n > 8 && GatherBilinear(k, texels, texPitch, n);
    const __m256i pitch = _mm256_set1_epi32(int(texPitch));
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i t[4][2] = {};  // t00, t10, t01, t11 by half
    const int halves = n > 8 ? 2 : 1;
    const Wide tx0 = LoadLanes(k.tx0, n), ty0 = LoadLanes(k.ty0, n);
    Wide tx1 = tx0, ty1 = ty0;
    if constexpr (kBilinear) {
        tx1 = LoadLanes(k.tx1, n);
        ty1 = LoadLanes(k.ty1, n);
    }
    for (int half = 0; half < halves; ++half) {
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - 8 * half), lanes);
        const __m256i column0 = _mm256_slli_epi32(Widen(tx0, half), 1);
        const __m256i row0 = _mm256_mullo_epi32(Widen(ty0, half), pitch);
        t[0][half] = GatherTexels(texels, _mm256_add_epi32(row0, column0), mask);
        if constexpr (kBilinear) {
            const __m256i column1 = _mm256_slli_epi32(Widen(tx1, half), 1);
            const __m256i row1 = _mm256_mullo_epi32(Widen(ty1, half), pitch);
            t[1][half] = GatherTexels(texels, _mm256_add_epi32(row0, column1), mask);
            t[2][half] = GatherTexels(texels, _mm256_add_epi32(row1, column0), mask);
            t[3][half] = GatherTexels(texels, _mm256_add_epi32(row1, column1), mask);
        }
    }
    Lanes* out[4] = {&k.t00, &k.t10, &k.t01, &k.t11};
    for (int i = 0; i < (kBilinear ? 4 : 1); ++i) {
        StoreW(out[i]->v, _mm256_permute4x64_epi64(_mm256_packus_epi32(t[i][0], t[i][1]), 0xD8));
    }
    return true;
}

// StoreLive over all 16 lanes. Lane arrays written by 256-bit stores are read back whole: reading
// their halves separately would wait for the stores to reach the cache.
WIDE_TARGET inline void StoreLiveWide(uint16_t* row, const Lanes& values, const Lanes& live) {
    StoreW(row, _mm256_blendv_epi8(LoadW(row), LoadW(values.v), LoadW(live.v)));
}

// The block's depth, colour and alpha ramps with the depth test (Ramp, ColourRamp, DepthTest) over 16
// lanes; returns whether any lane is still live.
WIDE_TARGET inline Wide ColourRampW(Stepper32 c) {
    const Wide start = SplatW(c.value >> 8), delta = SplatW(c.step >> 8);
    return _mm256_srli_epi16(
        _mm256_add_epi16(start, _mm256_mullo_epi16(delta, _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15))), 8);
}
// SetLive, Ramp, DepthTest and ColourRamp of a block of more than eight lanes, each lane array
// written whole, so that the 256-bit reads after them take the stored values straight back.
template <DepthMode kDepth, bool kAlpha>
WIDE_TARGET bool StartBlockWide(Block& k, int n, uint32_t z, uint32_t zStep, const uint16_t* zOld, Stepper32 r, Stepper32 g,
                                Stepper32 b, Stepper32 a) {
    Wide live = _mm256_cmpgt_epi16(SplatW(n), _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    if constexpr (kDepth != DepthMode::None) {
        const Wide zv = HighHalvesW(z, zStep);
        StoreW(k.zv.v, zv);
        if constexpr (kDepth == DepthMode::Test || kDepth == DepthMode::TestWrite) {
            const Wide flip = SplatW(0x8000);
            live = _mm256_andnot_si256(_mm256_cmpgt_epi16(_mm256_xor_si256(zv, flip), _mm256_xor_si256(LoadW(zOld), flip)), live);
        }
    }
    StoreW(k.live.v, live);
    if (_mm256_movemask_epi8(live) == 0) return false;
    StoreW(k.red.v, ColourRampW(r));
    StoreW(k.green.v, ColourRampW(g));
    StoreW(k.blue.v, ColourRampW(b));
    if constexpr (kAlpha) StoreW(k.alpha.v, ColourRampW(a));
    return true;
}
#endif

// Texture coordinates of the n pixels from x on row y (qRow, uqRow, vqRow: the planes' row parts):
// the values at the block's first and last pixel, linear in between. Wrapped: 0.32 fractions of the
// texture (wrapping is 32-bit overflow, for any size) u0, du, v0, dv. Clamped: texel units with 16
// fraction bits, bilinear from half a texel up and left.
template <TexMode kTex, Address kAddress>
LANE_INLINE void BlockCoordinates(const Setup& s, double qRow, double uqRow, double vqRow, int x, int n, int64_t (&out)[4]) {
    const int last = n - 1;
    const double xs = x, xe = x + last;
    const double qs = std::max(qRow + s.q.dx * xs, 1e-30), qe = std::max(qRow + s.q.dx * xe, 1e-30);
    const double us = (uqRow + s.uq.dx * xs) / qs, ue = (uqRow + s.uq.dx * xe) / qe;
    const double vs = (vqRow + s.vq.dx * xs) / qs, ve = (vqRow + s.vq.dx * xe) / qe;
    if constexpr (kAddress == Address::Wrap) {
        const double inv = last > 0 ? 1.0 / last : 0.0;
        out[0] = WrapFixed(us);
        out[1] = WrapFixed((ue - us) * inv);
        out[2] = WrapFixed(vs);
        out[3] = WrapFixed((ve - vs) * inv);
    } else {
        const double half = kTex == TexMode::Bilinear ? 0.5 : 0.0;
        const int texW = s.texWidth, texH = s.texHeight;
        out[0] = ClampFixed(us * texW - half);
        out[1] = last > 0 ? (ClampFixed(ue * texW - half) - out[0]) / last : 0;
        out[2] = ClampFixed(vs * texH - half);
        out[3] = last > 0 ? (ClampFixed(ve * texH - half) - out[2]) / last : 0;
    }
}

template <bool kWide, TexMode kTex, Address kAddress, bool kKey, Blend kBlend, DepthMode kDepth>
LANE_INLINE void SpanBody(const Setup& s, int y, int x0, int x1) {
    const int count = x1 - x0;
    uint16_t* const dstRow = reinterpret_cast<uint16_t*>(s.pixels + y * s.pitch);
    uint16_t* zRow = nullptr;
    if constexpr (kDepth != DepthMode::None) zRow = reinterpret_cast<uint16_t*>(s.depth + y * s.depthPitch);
    const Channels& ch = s.channels;

    // Dither thresholds of this row from x0 on; blocks start at x0 + 16k, so one row serves all.
    const uint16_t* const threshold = s.dither ? kThresholdLanes.row[y & 3][x0 & 3] : kThresholdLanes.plain;

    const double yd = y, xa = x0, xb = x1 - 1;
    const double perStep = count > 1 ? 1.0 / (count - 1) : 0.0;
    StepperDepth z{0, 0};
    if constexpr (kDepth != DepthMode::None) z = StepDepth(s.z.At(xa, yd), s.z.At(xb, yd), perStep);
#if QUORVIK_RASTER_SSE2
    const __m128d ends = _mm_set_pd(xb, xa);
    const auto step = [&](const Plane& p) { return StepColourPlane(p, ends, yd, perStep); };
#else
    const auto step = [&](const Plane& p) { return StepColour(p.At(xa, yd), p.At(xb, yd), perStep); };
#endif
    Stepper32 r = step(s.red), g = step(s.green), b = step(s.blue);
    Stepper32 a{255 << 16, 0};
    if constexpr (kBlend == Blend::AlphaMix) a = step(s.alpha);

    const int texW = s.texWidth, texH = s.texHeight;
    const uint8_t* const texels = s.texels;
    const ptrdiff_t texPitch = s.texPitch;
    const uint16_t key = uint16_t(s.colourKey);
    const double qRow = s.q.base + s.q.dy * yd, uqRow = s.uq.base + s.uq.dy * yd, vqRow = s.vq.base + s.vq.dy * yd;

    Block& k = tBlock;
    alignas(16) uint16_t partial[kBlock];  // pixels or depths of a short block

    // Texture coordinates of up to kAhead blocks are computed before their pixels: their divisions
    // depend on nothing else, so they overlap one another instead of each heading its block's chain.
    constexpr int kAhead = 8;
    int64_t ahead[kAhead][4];
    int aheadEnd = x0, aheadIndex = 0;

    for (int x = x0; x < x1; x += kBlock) {
        const int n = std::min(kBlock, x1 - x);
        [[maybe_unused]] const int64_t* coords = nullptr;
        if constexpr (kTex != TexMode::None) {
            if (x >= aheadEnd) {
                aheadEnd = std::min(x1, x + kAhead * kBlock);
                for (int bx = x, i = 0; bx < aheadEnd; bx += kBlock, ++i) {
                    BlockCoordinates<kTex, kAddress>(s, qRow, uqRow, vqRow, bx, std::min(kBlock, x1 - bx), ahead[i]);
                }
                aheadIndex = 0;
            }
            coords = ahead[aheadIndex++];
        }
        // Lanes are read and written in eights; a short block does so directly when the eights end
        // inside the clip rectangle, else through copies of its n pixels.
        const bool direct = x + (n > 8 ? kBlock : 8) <= s.clipRight;
        bool any = true;
        const uint16_t* zOld = nullptr;
        if constexpr (kDepth == DepthMode::Test || kDepth == DepthMode::TestWrite) {
            zOld = zRow + x;
            if (!direct) {
                std::copy(zRow + x, zRow + x + n, partial);
                zOld = partial;
            }
        }
#if QUORVIK_RASTER_WIDE
        if (kWide && n > 8) {
            any = StartBlockWide<kDepth, kBlend == Blend::AlphaMix>(k, n, z.value, z.step, zOld, r, g, b, a);
        } else
#endif
        {
            SetLive(k.live, n);
            if constexpr (kDepth != DepthMode::None) {
                Ramp(z.value, z.step, k.zv, n);
                if constexpr (kDepth == DepthMode::Test || kDepth == DepthMode::TestWrite) any = DepthTest(k, zOld, n);
            }
            if (any) {
                ColourRamp(r.value, r.step, k.red, n);
                ColourRamp(g.value, g.step, k.green, n);
                ColourRamp(b.value, b.step, k.blue, n);
                if constexpr (kBlend == Blend::AlphaMix) ColourRamp(a.value, a.step, k.alpha, n);
            }
        }

        if constexpr (kTex != TexMode::None) {
            if (any) {
                if constexpr (kAddress == Address::Wrap) {
                    const uint32_t u0 = uint32_t(coords[0]), du = uint32_t(coords[1]);
                    const uint32_t v0 = uint32_t(coords[2]), dv = uint32_t(coords[3]);
#if QUORVIK_RASTER_WIDE
                    if (kWide && n > 8) {
                        WrapAddressesWide<kTex == TexMode::Bilinear>(k, u0, du, v0, dv, texW, texH);
                    } else
#endif
                    {
                        WrapAddresses<kTex == TexMode::Bilinear>(k, u0, du, v0, dv, texW, texH, n);
                    }
                } else {
#if QUORVIK_RASTER_WIDE
                    if (kWide && n > 8 &&
                        ClampAddressesWide<kTex == TexMode::Bilinear>(k, coords[0], coords[1], coords[2], coords[3], texW, texH)) {
                    } else
#endif
                    {
                        ClampAddresses<kTex == TexMode::Bilinear>(k, coords[0], coords[1], coords[2], coords[3], texW, texH, n);
                    }
                }
                bool fetched = false;
#if QUORVIK_RASTER_WIDE
                if constexpr (kWide) fetched = GatherBlock<kTex == TexMode::Bilinear>(k, texels, texPitch, n);
#endif
                for (int i = 0; i < (fetched ? 0 : n); ++i) {
                    const uint16_t* row0 = reinterpret_cast<const uint16_t*>(texels + k.ty0[i] * texPitch);
                    k.t00[i] = row0[k.tx0[i]];
                    if constexpr (kTex == TexMode::Bilinear) {
                        const uint16_t* row1 = reinterpret_cast<const uint16_t*>(texels + k.ty1[i] * texPitch);
                        k.t10[i] = row0[k.tx1[i]];
                        k.t01[i] = row1[k.tx0[i]];
                        k.t11[i] = row1[k.tx1[i]];
                    }
                }
                if constexpr (kTex == TexMode::Point) {
#if QUORVIK_RASTER_WIDE
                    if (kWide && n > 8) {
                        FilterPointWide<kKey>(k, key, ch);
                    } else
#endif
                    {
                        FilterPoint<kKey>(k, key, ch, n);
                    }
                } else {
#if QUORVIK_RASTER_WIDE
                    if (kWide && n > 8) {
                        FilterBilinearWide<kKey>(k, key, ch);
                    } else
#endif
                    {
                        FilterBilinear<kKey>(k, key, ch, n);
                    }
                }
            }
        }

        if (any) {
            const uint16_t* dst = dstRow + x;
            if (kBlend != Blend::Opaque && !direct) {
                std::copy(dstRow + x, dstRow + x + n, partial);
                dst = partial;
            }
#if QUORVIK_RASTER_WIDE
            if (kWide && n > 8) {
                FinishWide<kBlend>(k, dst, threshold, ch);
            } else
#endif
            {
                Finish<kBlend>(k, dst, threshold, ch, n);
            }
            if (direct) {
#if QUORVIK_RASTER_WIDE
                if (kWide && n > 8) {
                    StoreLiveWide(dstRow + x, k.out, k.live);
                    if constexpr (kDepth == DepthMode::TestWrite || kDepth == DepthMode::Write) StoreLiveWide(zRow + x, k.zv, k.live);
                } else
#endif
                {
                    StoreLive(dstRow + x, k.out, k.live, n);
                    if constexpr (kDepth == DepthMode::TestWrite || kDepth == DepthMode::Write) StoreLive(zRow + x, k.zv, k.live, n);
                }
            } else {
                for (int i = 0; i < n; ++i) dstRow[x + i] = k.live[i] ? k.out[i] : dstRow[x + i];
                if constexpr (kDepth == DepthMode::TestWrite || kDepth == DepthMode::Write) {
                    for (int i = 0; i < n; ++i) zRow[x + i] = k.live[i] ? k.zv[i] : zRow[x + i];
                }
            }
        }

        z.value += uint32_t(kBlock) * z.step;
        r.value += kBlock * r.step;
        g.value += kBlock * g.step;
        b.value += kBlock * b.step;
        a.value += kBlock * a.step;
    }
}

#if QUORVIK_RASTER_SSE2
// An untextured span of one colour with no depth work (a fade or a filled rectangle): the colour,
// alpha and dither thresholds are the same for every eight pixels, so each eight is a load, the
// blend and a store, with the very arithmetic of DrawSpan's lanes (the format fixed, so that every
// shift is a constant).
template <PixelFormat kFormat, Blend kBlend>
LANE_INLINE void FlatSpanBody(const Setup& s, int y, int x0, int x1) {
    constexpr bool k565 = kFormat == PixelFormat::Rgb565;
    constexpr int kRedShift = k565 ? 11 : 10, kGreenLevels = k565 ? 63 : 31;
    uint16_t* const row = reinterpret_cast<uint16_t*>(s.pixels + y * s.pitch) + x0;
    const int count = x1 - x0;
    // Blocks start every eight pixels from x0, so the thresholds from x0 serve them all.
    const Vec threshold = Load(s.dither ? kThresholdLanes.row[y & 3][x0 & 3] : kThresholdLanes.plain);
    const int red = ColourFixed(s.red.base) >> 16, green = ColourFixed(s.green.base) >> 16,
              blue = ColourFixed(s.blue.base) >> 16, alpha = ColourFixed(s.alpha.base) >> 16;
    const auto reduce = [threshold](Vec r, Vec g, Vec b) {
        return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(Reduce(r, Splat(31), threshold), kRedShift),
                                         _mm_slli_epi16(Reduce(g, Splat(kGreenLevels), threshold), 5)),
                            Reduce(b, Splat(31), threshold));
    };
    // Source terms: the colour itself for Add, the colour times its alpha for a mix.
    const int weight = kBlend == Blend::AlphaMix ? alpha : 1;
    const Vec sr = Splat(red * weight), sg = Splat(green * weight), sb = Splat(blue * weight);
    const Vec keep = Splat(255 - alpha);
    const Vec opaque = reduce(sr, sg, sb);
    const auto shade = [&](Vec d) {
        if constexpr (kBlend == Blend::Opaque) {
            return opaque;
        } else {
            const Vec g = _mm_and_si128(_mm_srli_epi16(d, 5), Splat(kGreenLevels));
            const Vec dr = Expand5(_mm_and_si128(_mm_srli_epi16(d, kRedShift), Splat(31)));
            const Vec dg = _mm_or_si128(_mm_slli_epi16(g, k565 ? 2 : 3), _mm_srli_epi16(g, k565 ? 4 : 2));
            const Vec db = Expand5(_mm_and_si128(d, Splat(31)));
            if constexpr (kBlend == Blend::Add) {
                return reduce(_mm_min_epi16(_mm_add_epi16(sr, dr), Splat(255)), _mm_min_epi16(_mm_add_epi16(sg, dg), Splat(255)),
                              _mm_min_epi16(_mm_add_epi16(sb, db), Splat(255)));
            } else {
                return reduce(MixDiv255(_mm_add_epi16(sr, _mm_mullo_epi16(dr, keep))),
                              MixDiv255(_mm_add_epi16(sg, _mm_mullo_epi16(dg, keep))),
                              MixDiv255(_mm_add_epi16(sb, _mm_mullo_epi16(db, keep))));
            }
        }
    };
    int i = 0;
    for (; i + 8 <= count; i += 8) Store(row + i, shade(Load(row + i)));
    if (i < count) {
        alignas(16) uint16_t tail[8] = {};
        std::copy(row + i, row + count, tail);
        Store(tail, shade(Load(tail)));
        std::copy(tail, tail + (count - i), row + i);
    }
}
#endif

// The span functions of both builds.
template <TexMode kTex, Address kAddress, bool kKey, Blend kBlend, DepthMode kDepth>
void DrawSpan(const Setup& s, int y, int x0, int x1) {
    SpanBody<false, kTex, kAddress, kKey, kBlend, kDepth>(s, y, x0, x1);
}
#if QUORVIK_RASTER_WIDE
// The AVX2 helpers cannot be forced inline (the baseline spans name them too), so the wide span
// takes every call into itself.
template <TexMode kTex, Address kAddress, bool kKey, Blend kBlend, DepthMode kDepth>
WIDE_TARGET __attribute__((flatten)) void DrawSpanWide(const Setup& s, int y, int x0, int x1) {
    SpanBody<true, kTex, kAddress, kKey, kBlend, kDepth>(s, y, x0, x1);
}
#endif
#if QUORVIK_RASTER_SSE2
template <PixelFormat kFormat, Blend kBlend>
void DrawFlatSpan(const Setup& s, int y, int x0, int x1) {
    FlatSpanBody<kFormat, kBlend>(s, y, x0, x1);
}
#endif
#if QUORVIK_RASTER_WIDE
// FlatSpanBody over sixteen pixels at a time, the shorter rest through it as it is.
template <PixelFormat kFormat, Blend kBlend>
WIDE_TARGET void DrawFlatSpanWide(const Setup& s, int y, int x0, int x1) {
    constexpr bool k565 = kFormat == PixelFormat::Rgb565;
    constexpr int kRedShift = k565 ? 11 : 10, kGreenLevels = k565 ? 63 : 31;
    uint16_t* const row = reinterpret_cast<uint16_t*>(s.pixels + y * s.pitch) + x0;
    const int count = x1 - x0;
    const Wide threshold = LoadW(s.dither ? kThresholdLanes.row[y & 3][x0 & 3] : kThresholdLanes.plain);
    const int red = ColourFixed(s.red.base) >> 16, green = ColourFixed(s.green.base) >> 16,
              blue = ColourFixed(s.blue.base) >> 16, alpha = ColourFixed(s.alpha.base) >> 16;
    const auto reduce = [threshold](Wide r, Wide g, Wide b) WIDE_TARGET {
        return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(ReduceW(r, SplatW(31), threshold), kRedShift),
                                               _mm256_slli_epi16(ReduceW(g, SplatW(kGreenLevels), threshold), 5)),
                               ReduceW(b, SplatW(31), threshold));
    };
    const int weight = kBlend == Blend::AlphaMix ? alpha : 1;
    const Wide sr = SplatW(red * weight), sg = SplatW(green * weight), sb = SplatW(blue * weight);
    const Wide keep = SplatW(255 - alpha);
    const Wide opaque = reduce(sr, sg, sb);
    const auto shade = [&](Wide d) WIDE_TARGET {
        if constexpr (kBlend == Blend::Opaque) {
            return opaque;
        } else {
            const Wide g = _mm256_and_si256(_mm256_srli_epi16(d, 5), SplatW(kGreenLevels));
            const Wide dr = Expand5W(_mm256_and_si256(_mm256_srli_epi16(d, kRedShift), SplatW(31)));
            const Wide dg = _mm256_or_si256(_mm256_slli_epi16(g, k565 ? 2 : 3), _mm256_srli_epi16(g, k565 ? 4 : 2));
            const Wide db = Expand5W(_mm256_and_si256(d, SplatW(31)));
            if constexpr (kBlend == Blend::Add) {
                return reduce(_mm256_min_epi16(_mm256_add_epi16(sr, dr), SplatW(255)),
                              _mm256_min_epi16(_mm256_add_epi16(sg, dg), SplatW(255)),
                              _mm256_min_epi16(_mm256_add_epi16(sb, db), SplatW(255)));
            } else {
                return reduce(MixDiv255W(_mm256_add_epi16(sr, _mm256_mullo_epi16(dr, keep))),
                              MixDiv255W(_mm256_add_epi16(sg, _mm256_mullo_epi16(dg, keep))),
                              MixDiv255W(_mm256_add_epi16(sb, _mm256_mullo_epi16(db, keep))));
            }
        }
    };
    int i = 0;
    for (; i + 16 <= count; i += 16) StoreW(row + i, shade(LoadW(row + i)));
    // Sixteen is a whole number of dither periods, so the rest starts on the same thresholds.
    if (i < count) FlatSpanBody<kFormat, kBlend>(s, y, x0 + i, x1);
}
#endif

template <bool kWide, PixelFormat kFormat, Blend kBlend>
constexpr SpanFn FlatSpanAt() {
#if QUORVIK_RASTER_WIDE
    if constexpr (kWide) return &DrawFlatSpanWide<kFormat, kBlend>;
#endif
#if QUORVIK_RASTER_SSE2
    return &DrawFlatSpan<kFormat, kBlend>;
#else
    return nullptr;  // the plain loops have no flat span: DrawSpan serves
#endif
}
template <bool kWide>
constexpr SpanFn kFlatSpans[2][3] = {
    {FlatSpanAt<kWide, PixelFormat::Rgb565, Blend::Opaque>(), FlatSpanAt<kWide, PixelFormat::Rgb565, Blend::Add>(),
     FlatSpanAt<kWide, PixelFormat::Rgb565, Blend::AlphaMix>()},
    {FlatSpanAt<kWide, PixelFormat::Rgb555, Blend::Opaque>(), FlatSpanAt<kWide, PixelFormat::Rgb555, Blend::Add>(),
     FlatSpanAt<kWide, PixelFormat::Rgb555, Blend::AlphaMix>()}};

// The table of span functions, indexed by SpanIndex.
constexpr int SpanIndex(TexMode tex, Address address, bool key, Blend blend, DepthMode depth) {
    return (((int(tex) * 2 + int(address)) * 2 + int(key)) * 3 + int(blend)) * 4 + int(depth);
}
constexpr int kSpanCount = 3 * 2 * 2 * 3 * 4;

template <bool kWide, TexMode kTex, Address kAddress, bool kKey, Blend kBlend, DepthMode kDepth>
constexpr SpanFn SpanOf() {
#if QUORVIK_RASTER_WIDE
    if constexpr (kWide) return &DrawSpanWide<kTex, kAddress, kKey, kBlend, kDepth>;
#endif
    return &DrawSpan<kTex, kAddress, kKey, kBlend, kDepth>;
}

template <bool kWide, int kIndex>
constexpr SpanFn SpanAt() {
    constexpr auto depth = DepthMode(kIndex % 4);
    constexpr auto blend = Blend(kIndex / 4 % 3);
    constexpr bool key = kIndex / 12 % 2;
    constexpr auto address = Address(kIndex / 24 % 2);
    constexpr auto tex = TexMode(kIndex / 48);
    // Untextured spans ignore addressing and key: share one instance.
    if constexpr (tex == TexMode::None) {
        return SpanOf<kWide, TexMode::None, Address::Wrap, false, blend, depth>();
    } else {
        return SpanOf<kWide, tex, address, key, blend, depth>();
    }
}

struct SpanTable {
    SpanFn fn[kSpanCount];
};
template <bool kWide, int... kIndex>
constexpr SpanTable MakeSpanTable(std::integer_sequence<int, kIndex...>) {
    return SpanTable{{SpanAt<kWide, kIndex>()...}};
}
constexpr SpanTable kSpans[2] = {MakeSpanTable<false>(std::make_integer_sequence<int, kSpanCount>{}),
                                 MakeSpanTable<QUORVIK_RASTER_WIDE != 0>(std::make_integer_sequence<int, kSpanCount>{})};

std::atomic<bool> gBaselineLoops{false};

// Whether this processor runs the AVX2 build of the span functions (and the caller allows it).
bool WideLoops() {
#if QUORVIK_RASTER_WIDE
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    return hasAvx2 && !gBaselineLoops.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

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
    const SpanFn* spans = nullptr;  // the span functions of the baseline or the AVX2 build
    int spanBase = 0;  // SpanIndex of the draw's state without the texture mode
    SpanFn flatSpan = nullptr;  // for triangles of one colour, where the draw allows it
};

inline double Channel(uint32_t argb, int shift) { return double((argb >> shift) & 0xFF); }

// `inverse` is 1 / the doubled signed area of the triangle.
Plane MakePlane(const double (&x)[3], const double (&y)[3], double a0, double a1, double a2, double inverse) {
    Plane p;
    const double ex1 = x[1] - x[0], ey1 = y[1] - y[0], ex2 = x[2] - x[0], ey2 = y[2] - y[0];
    const double da1 = a1 - a0, da2 = a2 - a0;
    p.dx = (da1 * ey2 - da2 * ey1) * inverse;
    p.dy = (da2 * ex1 - da1 * ex2) * inverse;
    p.base = a0 - p.dx * x[0] - p.dy * y[0];
    return p;
}

// To the nearest 1/256 pixel, halves away from zero; |x|, |y| within the guard band.
inline int64_t SnapOne(double v) {
    const double scaled = v * kSubScale;
    return static_cast<int64_t>(scaled + (scaled >= 0 ? 0.5 : -0.5));
}
FixedPoint Snap(double x, double y) { return {SnapOne(x), SnapOne(y)}; }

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

// A triangle's corners: as given, and snapped where all lie within the guard band.
struct Corners {
    const Vertex* v[3];
    double x[3], y[3];
    FixedPoint fixed[3];
    bool inGuard = true;
    double det = 0;  // doubled signed area, positive clockwise on the screen
};

// Reads and snaps the corners. False where the triangle draws nothing: a corner not finite, nothing
// inside the clip rectangle, no area, or culled.
bool TakeCorners(const DrawContext& context, const Vertex& v0, const Vertex& v1, const Vertex& v2, Corners& c) {
    c.v[0] = &v0;
    c.v[1] = &v1;
    c.v[2] = &v2;
    double* const x = c.x;
    double* const y = c.y;
    for (int i = 0; i < 3; ++i) {
        x[i] = c.v[i]->x;
        y[i] = c.v[i]->y;
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return false;
        c.inGuard = c.inGuard && std::fabs(x[i]) <= kGuard && std::fabs(y[i]) <= kGuard;
    }
    const State& state = *context.state;
    if (c.inGuard) {
        FixedPoint* const fixed = c.fixed;
        for (int i = 0; i < 3; ++i) {
            fixed[i] = Snap(x[i], y[i]);
            x[i] = double(fixed[i].x) / kSubScale;
            y[i] = double(fixed[i].y) / kSubScale;
        }
        // Nothing of the triangle inside the clip rectangle (as for most triangles of another band):
        // no set-up at all.
        const Rect& r = context.clip;
        const auto [minX, maxX] = std::minmax({fixed[0].x, fixed[1].x, fixed[2].x});
        const auto [minY, maxY] = std::minmax({fixed[0].y, fixed[1].y, fixed[2].y});
        if (CeilRow(minY) >= r.y1 || CeilRow(maxY) <= r.y0 || CeilRow(minX) >= r.x1 || CeilRow(maxX) <= r.x0) return false;
        const int64_t cross =
            (fixed[1].x - fixed[0].x) * (fixed[2].y - fixed[0].y) - (fixed[1].y - fixed[0].y) * (fixed[2].x - fixed[0].x);
        if (cross == 0) return false;
        // y grows downwards: a positive cross product runs clockwise on the screen.
        if (cross < 0 && state.cull == Cull::CounterClockwise) return false;
        c.det = double(cross) / (kSubScale * kSubScale);
    } else {
        c.det = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
        if (!(c.det != 0) || !std::isfinite(c.det)) return false;
        if (c.det < 0 && state.cull == Cull::CounterClockwise) return false;
    }
    return true;
}

// Perspective needs a positive 1/w everywhere; without one the triangle maps affinely.
void TextureValues(const Corners& c, double (&q)[3], double (&u)[3], double (&w)[3]) {
    bool perspective = true;
    for (int i = 0; i < 3; ++i) {
        q[i] = c.v[i]->rhw;
        perspective = perspective && std::isfinite(q[i]) && q[i] > 0;
        u[i] = std::isfinite(c.v[i]->u) ? c.v[i]->u : 0.0;
        w[i] = std::isfinite(c.v[i]->v) ? c.v[i]->v : 0.0;
    }
    if (!perspective) q[0] = q[1] = q[2] = 1.0;
}

// The filter of a textured triangle: minification where one pixel covers more than one texel on
// average over the triangle.
TexMode PickFilter(const Setup& s, const State& state, const Corners& c, const double (&u)[3], const double (&w)[3]) {
    const double texelArea =
        std::fabs(((u[1] - u[0]) * (w[2] - w[0]) - (u[2] - u[0]) * (w[1] - w[0])) * double(s.texWidth) * double(s.texHeight));
    const bool minified = texelArea > std::fabs(c.det);
    const Filter filter = minified ? state.minFilter : state.magFilter;
    return filter == Filter::Bilinear ? TexMode::Bilinear : TexMode::Point;
}

// Builds the planes of every interpolated value into context.setup and picks the span function.
SpanFn SetUpPlanes(DrawContext& context, const Corners& c) {
    const State& state = *context.state;
    const Vertex& v0 = *c.v[0];
    const Vertex& v1 = *c.v[1];
    const Vertex& v2 = *c.v[2];
    const double(&x)[3] = c.x;
    const double(&y)[3] = c.y;
    Setup& s = context.setup;
    const double inverse = 1.0 / c.det;
    TexMode tex = TexMode::None;
    if (context.textured) {
        double q[3], u[3], w[3];
        TextureValues(c, q, u, w);
        s.q = MakePlane(x, y, q[0], q[1], q[2], inverse);
        s.uq = MakePlane(x, y, u[0] * q[0], u[1] * q[1], u[2] * q[2], inverse);
        s.vq = MakePlane(x, y, w[0] * q[0], w[1] * q[1], w[2] * q[2], inverse);
        tex = PickFilter(s, state, c, u, w);
    }
    SpanFn span = context.spans[context.spanBase + SpanIndex(tex, Address::Wrap, false, Blend::Opaque, DepthMode::None)];

    if (state.depthTest || state.depthWrite) {
        s.z = MakePlane(x, y, std::isfinite(v0.z) ? v0.z : 0.0, std::isfinite(v1.z) ? v1.z : 0.0,
                        std::isfinite(v2.z) ? v2.z : 0.0, inverse);
    }
    const bool diffuseColour = !context.textured || state.colour != ColourSource::Texture;
    if (diffuseColour) {
        s.red = MakePlane(x, y, Channel(v0.diffuse, 16), Channel(v1.diffuse, 16), Channel(v2.diffuse, 16), inverse);
        s.green = MakePlane(x, y, Channel(v0.diffuse, 8), Channel(v1.diffuse, 8), Channel(v2.diffuse, 8), inverse);
        s.blue = MakePlane(x, y, Channel(v0.diffuse, 0), Channel(v1.diffuse, 0), Channel(v2.diffuse, 0), inverse);
    } else {
        s.red = s.green = s.blue = Plane{255.0, 0.0, 0.0};
    }
    if (state.alpha == AlphaSource::Diffuse) {
        s.alpha = MakePlane(x, y, Channel(v0.diffuse, 24), Channel(v1.diffuse, 24), Channel(v2.diffuse, 24), inverse);
    } else {
        s.alpha = Plane{255.0, 0.0, 0.0};
    }

    // A triangle of one colour and alpha needs no per-pixel colour at all.
    const auto flat = [](const Plane& p) { return p.dx == 0 && p.dy == 0; };
    if (context.flatSpan && flat(s.red) && flat(s.green) && flat(s.blue) && flat(s.alpha)) span = context.flatSpan;
    return span;
}

void DrawTriangle(DrawContext& context, const Vertex& v0, const Vertex& v1, const Vertex& v2) {
    Corners c;
    if (!TakeCorners(context, v0, v1, v2, c)) return;
    const SpanFn span = SetUpPlanes(context, c);
    const Setup& s = context.setup;
    const Rect& clip = context.clip;
    if (c.inGuard) {
        Cover(c.fixed[0], c.fixed[1], c.fixed[2], clip, s, span);
        return;
    }
    // Far corners: cut the triangle to a box one pixel outside the clip rectangle (so the cut edges
    // never decide a pixel), then cover the pieces; the planes still come from the whole triangle.
    double polygon[2][9][2];
    for (int i = 0; i < 3; ++i) {
        polygon[0][i][0] = c.x[i];
        polygon[0][i][1] = c.y[i];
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

// Whether `actual` is what a plane predicts, to within rounding of the planes themselves.
inline bool OnPlane(const Plane& p, double x, double y, double actual) {
    const double predicted = p.At(x, y);
    return std::fabs(predicted - actual) <= 1e-6 * (1.0 + std::fabs(actual));
}

// Two triangles that split an axis-aligned rectangle along its diagonal, wound alike and with every
// value on one plane over both (a glyph, a flare, a screen picture's tile, a fade): drawn as one
// rectangle, one span per row where the triangles take two. The fill rule gives the rectangle the
// very pixels of its two triangles. False where the pair is not such a rectangle (nothing drawn);
// the caller then draws the triangles one by one.
bool DrawRectangle(DrawContext& context, const Vertex* vertices, const unsigned (&a)[3], const unsigned (&b)[3]) {
    // b shares an edge with a: exactly one of its corners is new.
    int extra = -1, shared = 0;
    for (int i = 0; i < 3; ++i) {
        if (b[i] == a[0] || b[i] == a[1] || b[i] == a[2]) {
            ++shared;
        } else {
            extra = i;
        }
    }
    if (shared != 2 || extra < 0 || a[0] == a[1] || a[1] == a[2] || a[0] == a[2]) return false;
    // Cheap first test, so that a model's pairs of triangles pay next to nothing: the corners as
    // given take no more than two x and two y values.
    const Vertex* given[4] = {&vertices[a[0]], &vertices[a[1]], &vertices[a[2]], &vertices[b[extra]]};
    const auto twoValues = [&given](float Vertex::*axis) {
        const float first = given[0]->*axis;
        const float* other = nullptr;
        for (int i = 1; i < 4; ++i) {
            const float& value = given[i]->*axis;
            if (value == first) continue;
            if (!other) {
                other = &value;
            } else if (value != *other) {
                return false;
            }
        }
        return true;
    };
    if (!twoValues(&Vertex::x) || !twoValues(&Vertex::y)) return false;
    Corners first, second;
    if (!TakeCorners(context, vertices[a[0]], vertices[a[1]], vertices[a[2]], first)) {
        // Culled or outside: so is the other half of a rectangle, but only a checked rectangle may
        // skip its second triangle.
        return false;
    }
    if (!first.inGuard) return false;
    if (!TakeCorners(context, vertices[b[0]], vertices[b[1]], vertices[b[2]], second) || !second.inGuard ||
        (first.det > 0) != (second.det > 0)) {
        return false;
    }
    // The four corners are the rectangle's: two columns and two rows, each corner once, and the
    // shared edge a diagonal (so the halves do not overlap).
    const FixedPoint e = second.fixed[extra];
    FixedPoint corners[4] = {first.fixed[0], first.fixed[1], first.fixed[2], e};
    const int64_t x0 = std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    const int64_t x1 = std::max({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    const int64_t y0 = std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    const int64_t y1 = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    bool seen[4] = {false, false, false, false};
    for (const FixedPoint& p : corners) {
        if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return false;
        const int at = (p.x == x1 ? 1 : 0) + (p.y == y1 ? 2 : 0);
        if (seen[at]) return false;
        seen[at] = true;
    }
    int opposite = 0;  // the corner of the first triangle that the second does not share
    while (a[opposite] == b[0] || a[opposite] == b[1] || a[opposite] == b[2]) ++opposite;
    if (first.fixed[opposite].x == e.x || first.fixed[opposite].y == e.y) return false;

    // Every value of the new corner lies on the first triangle's planes, and both halves pick the
    // same filter.
    const SpanFn span = SetUpPlanes(context, first);
    const Setup& s = context.setup;
    const State& state = *context.state;
    const Vertex& ev = *second.v[extra];
    const double ex = second.x[extra], ey = second.y[extra];
    if (context.textured) {
        double q[3], u[3], w[3], q2[3], u2[3], w2[3];
        TextureValues(first, q, u, w);
        TextureValues(second, q2, u2, w2);
        // Both halves perspective, or both affine.
        if ((q[0] == 1.0 && q[1] == 1.0 && q[2] == 1.0) != (q2[0] == 1.0 && q2[1] == 1.0 && q2[2] == 1.0)) return false;
        if (PickFilter(s, state, second, u2, w2) != PickFilter(s, state, first, u, w)) return false;
        if (!OnPlane(s.q, ex, ey, q2[extra]) || !OnPlane(s.uq, ex, ey, u2[extra] * q2[extra]) ||
            !OnPlane(s.vq, ex, ey, w2[extra] * q2[extra])) {
            return false;
        }
    }
    if ((state.depthTest || state.depthWrite) && !OnPlane(s.z, ex, ey, std::isfinite(ev.z) ? ev.z : 0.0)) return false;
    if ((!context.textured || state.colour != ColourSource::Texture) &&
        (!OnPlane(s.red, ex, ey, Channel(ev.diffuse, 16)) || !OnPlane(s.green, ex, ey, Channel(ev.diffuse, 8)) ||
         !OnPlane(s.blue, ex, ey, Channel(ev.diffuse, 0)))) {
        return false;
    }
    if (state.alpha == AlphaSource::Diffuse && !OnPlane(s.alpha, ex, ey, Channel(ev.diffuse, 24))) return false;

    // Rows and columns whose centres lie in [top, bottom) and [left, right): the top-left rule.
    const Rect& clip = context.clip;
    const int top = int(std::max<int64_t>(CeilRow(y0), clip.y0)), bottom = int(std::min<int64_t>(CeilRow(y1), clip.y1));
    const int left = int(std::max<int64_t>(CeilRow(x0), clip.x0)), right = int(std::min<int64_t>(CeilRow(x1), clip.x1));
    if (left < right) {
        for (int row = top; row < bottom; ++row) span(s, row, left, right);
    }
    return true;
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

}  // namespace

void DrawTriangles(const Target& target, const State& state, const Vertex* vertices, int vertexCount,
                   const uint16_t* indices, int indexCount, const Rect& clip) {
    if (!TargetUsable(target) || !vertices || !indices || vertexCount <= 0 || indexCount < 3) return;
    DrawContext context;
    context.state = &state;
    context.clip = Intersect(clip, target);
    if (context.clip.x0 >= context.clip.x1 || context.clip.y0 >= context.clip.y1) return;
    context.setup.clipRight = context.clip.x1;

    Setup& s = context.setup;
    s.pixels = reinterpret_cast<uint8_t*>(target.pixels);
    s.pitch = target.pitch;
    s.channels = target.format == PixelFormat::Rgb565 ? Channels{11, 63, 2, 4, 1037} : Channels{10, 31, 3, 2, 2106};
    s.dither = state.dither;

    context.textured = state.texture && state.colour != ColourSource::Diffuse;
    if (context.textured) {
        const Texture& t = *state.texture;
        if (!t.texels || t.width <= 0 || t.height <= 0 || t.width > kMaxTextureSide || t.height > kMaxTextureSide ||
            t.pitch < t.width * 2) {
            return;
        }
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
    context.spanBase = SpanIndex(TexMode::None, state.address, key, state.blend, depth);
    const bool wide = WideLoops();
    context.spans = kSpans[wide].fn;
    if (!context.textured && depth == DepthMode::None) {
        context.flatSpan = (wide ? kFlatSpans<true> : kFlatSpans<false>)[int(target.format)][int(state.blend)];
    }

    const int triangles = indexCount / 3;
    const unsigned limit = static_cast<unsigned>(vertexCount);
    for (int t = 0; t < triangles; ++t) {
        const unsigned a[3] = {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]};
        if (a[0] >= limit || a[1] >= limit || a[2] >= limit) continue;
        if (t + 1 < triangles) {
            const unsigned b[3] = {indices[3 * t + 3], indices[3 * t + 4], indices[3 * t + 5]};
            if (b[0] < limit && b[1] < limit && b[2] < limit && DrawRectangle(context, vertices, a, b)) {
                ++t;
                continue;
            }
        }
        DrawTriangle(context, vertices[a[0]], vertices[a[1]], vertices[a[2]]);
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
    if (format == PixelFormat::Rgb565) {
        return uint16_t((FloorDiv255(r * 31 + 127) << 11) | (FloorDiv255(g * 63 + 127) << 5) | FloorDiv255(b * 31 + 127));
    }
    return uint16_t((FloorDiv255(r * 31 + 127) << 10) | (FloorDiv255(g * 31 + 127) << 5) | FloorDiv255(b * 31 + 127));
}

uint32_t UnpackColour(PixelFormat format, uint16_t pixel) { return 0xFF000000u | Expand(format, pixel); }

void UseBaselineLoops(bool baseline) { gBaselineLoops.store(baseline, std::memory_order_relaxed); }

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
