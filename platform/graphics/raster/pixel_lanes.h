#pragma once
// The per-block pixel arithmetic, written once over a lane type L: Sse2Lanes (lanes_sse2.h),
// Avx2Lanes (lanes_avx2.h) or PortableLanes (lanes_portable.h). L holds L::kCount 16-bit lanes in
// one of the compiler's generic vectors; its plain operations come from VectorLanes below (+ - * &
// | ^, shifts, AndNot, the comparisons Equal / Greater / GreaterUnsigned giving 0xFFFF where true,
// Min, Load / Store / Splat / Index), and the lane file adds those that want the instruction set's
// own instructions: MulHigh, Select, Any, and 32-bit lanes (L::Int32) with L::Ramp32 and L::Pack for
// the ramps of wider values. The short lanes of a build also give L::ColourEnds, a plane's 16.16
// colour at both ends of a span. Each helper works on the first kLanes lanes of a block (8 or 16, a
// whole number of L), so its loops have fixed counts.
//
// Colour arithmetic, all within 16 bits per lane:
//  - Texels and pixels expand to 8 bits per channel by replicating their top bits.
//  - Bilinear filtering weighs the 5- or 6-bit channels of four texels by weights summing to 256 and
//    scales the sum to 8 bits: (sum * 2106) >> 16 for 5 bits, (sum * 1037) >> 16 for 6 bits.
//  - Modulation: round(texture * diffuse / 255), exactly: white either way leaves the other as it is.
//  - Add: min(source + destination, 255). Mix: round((source * a + destination * (255 - a)) / 255).
//  - Reduction of an 8-bit channel c to 31 or 63 levels: floor((c * levels + t) / 255), where t is the
//    threshold of the pixel's place in the 4x4 ordered pattern, t = (2 * pattern + 1) * 255 / 32
//    (7 ... 247), or t = 127 without dither, which rounds to nearest. The result never exceeds the
//    top level, and over the pattern it averages to c * levels / 255.
//
// Private to the span files; everything is in an unnamed namespace, so each build of the spans keeps
// its own copy, compiled for its own instruction set.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/graphics/raster/span_setup.h"

// The lane operations must melt into their span function, or every block pays calls and spills.
#define LANE_INLINE [[gnu::always_inline]] inline
#define LANE_INLINE_LAMBDA __attribute__((always_inline))

namespace raster::detail {
namespace {

struct alignas(32) LaneArray {
    uint16_t v[kBlock];
    uint16_t& operator[](int i) { return v[i]; }
    uint16_t operator[](int i) const { return v[i]; }
};

// A block's working values. Lanes past the span's end compute harmlessly and are never stored.
struct Block {
    LaneArray live;                  // 0xFFFF where the pixel is drawn
    LaneArray zv;                    // depth values
    LaneArray colour[4];             // red, green, blue, alpha: the diffuse ramps, then the filtered colour
    LaneArray t00, t10, t01, t11;    // texels (t00 alone for point sampling)
    LaneArray fx, fy;                // bilinear fractions 0..255
    LaneArray tx0, tx1, ty0, ty1;    // texel columns and rows
    LaneArray out;                   // finished pixels
};

// 32-bit lanes (L::Int32 of every lane type): two of the compiler's generic vectors (Vector, and
// Unsigned of the same size), whose operations it turns into the processor's own, wrapping modulo
// 2^32. Passed by reference, so that no wide vector crosses a call by value.
using Int32x4 = int32_t __attribute__((vector_size(16)));
using Uint32x4 = uint32_t __attribute__((vector_size(16)));
using Int32x8 = int32_t __attribute__((vector_size(32)));
using Uint32x8 = uint32_t __attribute__((vector_size(32)));
template <class VectorType, class UnsignedType>
struct Int32Lanes {
    using Vector = VectorType;
    using Unsigned = UnsignedType;
    Vector lo, hi;

    LANE_INLINE static Int32Lanes Splat(int32_t x) { return {Vector{} + x, Vector{} + x}; }
    LANE_INLINE friend Int32Lanes operator+(const Int32Lanes& a, const Int32Lanes& b) {
        return {Vector(Unsigned(a.lo) + Unsigned(b.lo)), Vector(Unsigned(a.hi) + Unsigned(b.hi))};
    }
    LANE_INLINE friend Int32Lanes operator-(const Int32Lanes& a, const Int32Lanes& b) {
        return {Vector(Unsigned(a.lo) - Unsigned(b.lo)), Vector(Unsigned(a.hi) - Unsigned(b.hi))};
    }
    LANE_INLINE friend Int32Lanes operator&(const Int32Lanes& a, const Int32Lanes& b) { return {a.lo & b.lo, a.hi & b.hi}; }
    // Arithmetic shift (floors).
    LANE_INLINE friend Int32Lanes operator>>(const Int32Lanes& a, int n) { return {a.lo >> n, a.hi >> n}; }
    LANE_INLINE friend Int32Lanes ShiftRightLogical(const Int32Lanes& a, int n) {
        return {Vector(Unsigned(a.lo) >> n), Vector(Unsigned(a.hi) >> n)};
    }
    // Each lane held to 0..top.
    LANE_INLINE friend Int32Lanes Hold(const Int32Lanes& a, int32_t top) {
        const auto hold = [top](Vector v) LANE_INLINE_LAMBDA {
            v = v < 0 ? Vector{} : v;
            return v > top ? Vector{} + top : v;
        };
        return {hold(a.lo), hold(a.hi)};
    }
};

// 16-bit lanes: the operations every instruction set has one instruction for, written once on the
// compiler's generic vectors (Vector unsigned, Signed of the same size). `Derived` is the lane type.
using Uint16x8 = uint16_t __attribute__((vector_size(16)));
using Int16x8 = int16_t __attribute__((vector_size(16)));
using Uint16x16 = uint16_t __attribute__((vector_size(32)));
using Int16x16 = int16_t __attribute__((vector_size(32)));
template <class Derived, class VectorType, class SignedType>
struct VectorLanes {
    using Vector = VectorType;
    using Signed = SignedType;
    static constexpr int kCount = int(sizeof(Vector) / sizeof(uint16_t));
    Vector v;

    LANE_INLINE static Derived Of(Vector x) {
        Derived d;
        d.v = x;
        return d;
    }
    LANE_INLINE static Derived Load(const uint16_t* p) {
        Vector x;
        std::memcpy(&x, p, sizeof x);
        return Of(x);
    }
    LANE_INLINE void Store(uint16_t* p) const { std::memcpy(p, &v, sizeof v); }
    LANE_INLINE static Derived Splat(int x) { return Of(Vector{} + uint16_t(x)); }
    LANE_INLINE static Derived Index() {
        Vector x{};
        for (int i = 0; i < kCount; ++i) x[i] = uint16_t(i);
        return Of(x);
    }

    LANE_INLINE friend Derived operator+(Derived a, Derived b) { return Of(a.v + b.v); }
    LANE_INLINE friend Derived operator-(Derived a, Derived b) { return Of(a.v - b.v); }
    LANE_INLINE friend Derived operator*(Derived a, Derived b) { return Of(a.v * b.v); }
    LANE_INLINE friend Derived operator&(Derived a, Derived b) { return Of(a.v & b.v); }
    LANE_INLINE friend Derived operator|(Derived a, Derived b) { return Of(a.v | b.v); }
    LANE_INLINE friend Derived operator^(Derived a, Derived b) { return Of(a.v ^ b.v); }
    // Logical shifts; counts below 16.
    LANE_INLINE friend Derived operator>>(Derived a, int n) { return Of(a.v >> n); }
    LANE_INLINE friend Derived operator<<(Derived a, int n) { return Of(a.v << n); }
    // ~mask & a.
    LANE_INLINE friend Derived AndNot(Derived mask, Derived a) { return Of(~mask.v & a.v); }
    // Masks. Greater and Min take lanes below 0x8000; GreaterUnsigned any.
    LANE_INLINE friend Derived Equal(Derived a, Derived b) { return Of(Vector(a.v == b.v)); }
    LANE_INLINE friend Derived Greater(Derived a, Derived b) { return Of(Vector(Signed(a.v) > Signed(b.v))); }
    LANE_INLINE friend Derived GreaterUnsigned(Derived a, Derived b) { return Of(Vector(a.v > b.v)); }
    LANE_INLINE friend Derived Min(Derived a, Derived b) {
        const Signed x = Signed(a.v), y = Signed(b.v);
        return Of(Vector(x < y ? x : y));
    }
};

// Linear stepping of a value along a span: 16.16 colour, or depth added modulo 2^32 (its values stay
// between the clamped ends).
struct Stepper32 {
    int32_t value, step;
};
struct StepperDepth {
    uint32_t value, step;
};

// ---------------------------------------------------------------------------------------------
// Channels.

template <class L>
struct LaneChannels {
    int redShift, greenUp, greenDown;
    L greenMask, greenScale;
    LANE_INLINE explicit LaneChannels(const Channels& c)
        : redShift(c.redShift), greenUp(c.greenUp), greenDown(c.greenDown), greenMask(L::Splat(int(c.greenMask))),
          greenScale(L::Splat(int(c.greenScale))) {}
};

template <class L> LANE_INLINE L Red5(L t, const LaneChannels<L>& c) { return (t >> c.redShift) & L::Splat(31); }
template <class L> LANE_INLINE L GreenBits(L t, const LaneChannels<L>& c) { return (t >> 5) & c.greenMask; }
template <class L> LANE_INLINE L Blue5(L t) { return t & L::Splat(31); }
template <class L> LANE_INLINE L Expand5(L v) { return (v << 3) | (v >> 2); }
template <class L> LANE_INLINE L ExpandGreen(L v, const LaneChannels<L>& c) { return (v << c.greenUp) | (v >> c.greenDown); }

// round(v / 255) for v <= 65025: (v + 128) * 257 >> 16 equals it for every such v.
template <class L> LANE_INLINE L MixDiv255(L v) { return MulHigh(v + L::Splat(128), L::Splat(257)); }
template <class L> LANE_INLINE L Modulate(L texel8, L diffuse) { return MixDiv255(texel8 * diffuse); }
// floor((c * levels + t) / 255), given `thresholdPlusOne` = t + 1: (x + 1) * 257 >> 16 equals
// floor(x / 255) for every x < 65280.
template <class L> LANE_INLINE L Reduce(L c, L levels, L thresholdPlusOne) {
    return MulHigh(c * levels + thresholdPlusOne, L::Splat(257));
}
// A channel's level after adding `source` (0..255) to a pixel at `level` (`expanded` to 0..255),
// reduced as Reduce does; adding nothing keeps the level, which reducing the expanded level again
// could move by one under the threshold (expanding is not the reduction's inverse), marking out the
// black parts of every added picture.
template <class L> LANE_INLINE L AddedLevel(L source, L level, L expanded, L levels, L thresholdPlusOne) {
    return Select(Equal(source, L::Splat(0)), level, Reduce(Min(source + expanded, L::Splat(255)), levels, thresholdPlusOne));
}

// Lanes of (value + i * step) >> 16, i = 0, 1, ..., in 32-bit unsigned arithmetic.
template <class L> LANE_INLINE L HighHalves(uint32_t value, uint32_t step) {
    using I = typename L::Int32;
    // Unsigned high halves pack without saturating once moved into the signed range.
    return L::Pack(ShiftRightLogical(L::Ramp32(value, step), 16) - I::Splat(32768)) ^ L::Splat(0x8000);
}

// ---------------------------------------------------------------------------------------------
// The steps of a block.

// Coverage and depth of a block of n pixels: the first n lanes live, less those that fail the depth
// test against `zOld`. Returns whether any is.
template <class L, int kLanes, DepthMode kDepth>
LANE_INLINE bool StartBlock(Block& k, int n, StepperDepth z, const uint16_t* zOld) {
    constexpr bool kTest = kDepth == DepthMode::Test || kDepth == DepthMode::TestWrite;
    L any = L::Splat(0);
    for (int h = 0; h < kLanes; h += L::kCount) {
        L live = Greater(L::Splat(n), L::Index() + L::Splat(h));
        if constexpr (kDepth != DepthMode::None) {
            const L zv = HighHalves<L>(z.value + uint32_t(h) * z.step, z.step);
            zv.Store(k.zv.v + h);
            if constexpr (kTest) live = AndNot(GreaterUnsigned(zv, L::Load(zOld + h)), live);
        }
        live.Store(k.live.v + h);
        any = any | live;
    }
    return Any(any);
}

// The colour ramps of a block into out[0..3] (red, green, blue, alpha): red, green and blue where
// `rgb`, alpha where `alpha`. Lanes are (value + i * step) >> 16 computed in 8.8 with the step rounded
// to the nearest, which stays within a thirtieth of a level over the block. The half level
// ColourFixed adds makes the shift round to the nearest level, and keeps the 8.8 lanes from crossing
// 0 or 255.5 levels, so they never wrap.
template <class L, int kLanes>
LANE_INLINE void RampColours(LaneArray* out, bool rgb, bool alpha, Stepper32 r, Stepper32 g, Stepper32 b, Stepper32 a) {
    const auto ramp = [](Stepper32 c, int h, LaneArray& lanes) LANE_INLINE_LAMBDA {
        const L index = L::Index() + L::Splat(h);
        ((L::Splat(c.value >> 8) + L::Splat((c.step + 128) >> 8) * index) >> 8).Store(lanes.v + h);
    };
    for (int h = 0; h < kLanes; h += L::kCount) {
        if (rgb) {
            ramp(r, h, out[0]);
            ramp(g, h, out[1]);
            ramp(b, h, out[2]);
        }
        if (alpha) ramp(a, h, out[3]);
    }
}
// Whether a stepper's ramp is 255 in every lane, where modulating by it leaves a texel as it is.
LANE_INLINE bool RampIsWhite(Stepper32 c) { return c.step == 0 && (c.value >> 16) == 255; }

// A filtered 8-bit channel times the diffuse ramp of `channel`, or as it is where `diffuse` is null
// (white).
template <class L> LANE_INLINE L Tint(L texel8, const LaneArray* diffuse, int channel, int h) {
    return diffuse ? Modulate(texel8, L::Load(diffuse[channel].v + h)) : texel8;
}

// Wrapped texel addresses from 0.32 texture fractions u0 + i * du, v0 + i * dv. The top 16 bits of
// a fraction times the side give the texel position in 16.16; bilinear takes the texel half a texel
// up and left of it, wrapping -1 to the last texel, and its right and lower neighbours, wrapping the
// side to 0. Sides are at most 32768 texels.
template <class L, bool kBilinear>
LANE_INLINE void WrapAxis(uint32_t start, uint32_t step, int side, uint16_t* first, uint16_t* second, uint16_t* fraction) {
    const L fractions = HighHalves<L>(start, step);
    const L sides = L::Splat(side);
    L whole = MulHigh(fractions, sides);
    if constexpr (kBilinear) {
        const L part = fractions * sides;
        const L borrow = Equal(part & L::Splat(0x8000), L::Splat(0));  // -1 below the texel's centre
        whole = whole + borrow;
        whole = whole + (Equal(whole, L::Splat(0xFFFF)) & sides);
        const L next = whole + L::Splat(1);
        AndNot(Equal(next, sides), next).Store(second);
        ((part ^ L::Splat(0x8000)) >> 8).Store(fraction);
    }
    whole.Store(first);
}
template <class L, int kLanes, bool kBilinear>
LANE_INLINE void WrapAddresses(Block& k, uint32_t u0, uint32_t du, uint32_t v0, uint32_t dv, int w, int h) {
    for (int lane = 0; lane < kLanes; lane += L::kCount) {
        WrapAxis<L, kBilinear>(u0 + uint32_t(lane) * du, du, w, k.tx0.v + lane, k.tx1.v + lane, k.fx.v + lane);
        WrapAxis<L, kBilinear>(v0 + uint32_t(lane) * dv, dv, h, k.ty0.v + lane, k.ty1.v + lane, k.fy.v + lane);
    }
}

// Clamped texel addresses from texel positions (16.16) u0 + i * du, v0 + i * dv: the texel under the
// position and, for bilinear, its right and lower neighbours, each held to the edge; the fractions
// are the positions' bits 8 to 15. Positions that stay within 32 bits over the block take the lanes;
// others are worked out one by one over the first n.
template <class L, bool kBilinear>
LANE_INLINE void ClampAxis(uint32_t start, uint32_t step, int side, uint16_t* first, uint16_t* second, uint16_t* fraction) {
    using I = typename L::Int32;
    const I position = L::Ramp32(start, step);
    const I whole = position >> 16;
    L::Pack(Hold(whole, side - 1)).Store(first);
    if constexpr (kBilinear) {
        L::Pack(Hold(whole + I::Splat(1), side - 1)).Store(second);
        L::Pack((position >> 8) & I::Splat(0xFF)).Store(fraction);
    }
}
// Whether clamped positions start + i * step stay within 32 bits over a block, so that the lanes serve.
LANE_INLINE bool ClampLanesServe(int64_t start, int64_t step) {
    return (start < 0 ? -start : start) + kBlock * (step < 0 ? -step : step) < (int64_t(1) << 30);
}
// One clamped axis worked out lane by lane over the first n, for positions too far for the lanes.
template <bool kBilinear>
LANE_INLINE void ClampAxisOneByOne(int64_t start, int64_t step, int side, int n, LaneArray& first, LaneArray& second,
                                   LaneArray& fraction) {
    for (int i = 0; i < n; ++i) {
        const int64_t position = start + i * step, whole = position >> 16;
        first[i] = uint16_t(std::clamp<int64_t>(whole, 0, side - 1));
        if constexpr (kBilinear) {
            second[i] = uint16_t(std::clamp<int64_t>(whole + 1, 0, side - 1));
            fraction[i] = uint16_t((position >> 8) & 0xFF);
        }
    }
}
template <class L, int kLanes, bool kBilinear>
LANE_INLINE void ClampAddresses(Block& k, int64_t u0, int64_t du, int64_t v0, int64_t dv, int w, int h, int n) {
    if (ClampLanesServe(u0, du) && ClampLanesServe(v0, dv)) {
        for (int lane = 0; lane < kLanes; lane += L::kCount) {
            ClampAxis<L, kBilinear>(uint32_t(u0 + lane * du), uint32_t(du), w, k.tx0.v + lane, k.tx1.v + lane, k.fx.v + lane);
            ClampAxis<L, kBilinear>(uint32_t(v0 + lane * dv), uint32_t(dv), h, k.ty0.v + lane, k.ty1.v + lane, k.fy.v + lane);
        }
        return;
    }
    ClampAxisOneByOne<kBilinear>(u0, du, w, n, k.tx0, k.tx1, k.fx);
    ClampAxisOneByOne<kBilinear>(v0, dv, h, n, k.ty0, k.ty1, k.fy);
}

// The texels at the first n lanes' addresses, one by one.
template <bool kBilinear>
LANE_INLINE void ReadTexels(Block& k, const uint8_t* texels, ptrdiff_t texPitch, int n) {
    for (int i = 0; i < n; ++i) {
        const uint16_t* row0 = reinterpret_cast<const uint16_t*>(texels + k.ty0[i] * texPitch);
        k.t00[i] = row0[k.tx0[i]];
        if constexpr (kBilinear) {
            const uint16_t* row1 = reinterpret_cast<const uint16_t*>(texels + k.ty1[i] * texPitch);
            k.t10[i] = row0[k.tx1[i]];
            k.t01[i] = row1[k.tx0[i]];
            k.t11[i] = row1[k.tx1[i]];
        }
    }
}

// The texels at the first n lanes' columns of two texel rows (the lanes' rows, where every lane
// takes the same ones), one by one; with lowerOnly (bilinear), those of the second row alone.
template <bool kBilinear>
LANE_INLINE void ReadTexelRows(Block& k, const uint8_t* row0Bytes, const uint8_t* row1Bytes, int n, bool lowerOnly) {
    const uint16_t* row0 = reinterpret_cast<const uint16_t*>(row0Bytes);
    const uint16_t* row1 = reinterpret_cast<const uint16_t*>(row1Bytes);
    if (kBilinear && lowerOnly) {
        for (int i = 0; i < n; ++i) {
            k.t01[i] = row1[k.tx0[i]];
            k.t11[i] = row1[k.tx1[i]];
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        k.t00[i] = row0[k.tx0[i]];
        if constexpr (kBilinear) {
            k.t10[i] = row0[k.tx1[i]];
            k.t01[i] = row1[k.tx0[i]];
            k.t11[i] = row1[k.tx1[i]];
        }
    }
}

// Point-sampled texels times the diffuse colour (the ramps at `diffuse`, none where null) into
// k.colour; keyed texels are dropped.
template <class L, int kLanes, bool kKey>
LANE_INLINE void FilterPoint(Block& k, uint16_t key, const Channels& channels, const LaneArray* diffuse) {
    const LaneChannels<L> c(channels);
    for (int h = 0; h < kLanes; h += L::kCount) {
        const L t = L::Load(k.t00.v + h);
        if constexpr (kKey) AndNot(Equal(t, L::Splat(key)), L::Load(k.live.v + h)).Store(k.live.v + h);
        Tint(Expand5(Red5(t, c)), diffuse, 0, h).Store(k.colour[0].v + h);
        Tint(ExpandGreen(GreenBits(t, c), c), diffuse, 1, h).Store(k.colour[1].v + h);
        Tint(Expand5(Blue5(t)), diffuse, 2, h).Store(k.colour[2].v + h);
    }
}

// Bilinear texels times the diffuse colour, as FilterPoint. Keyed texels filter as transparent
// black; the pixel is dropped where they weigh more than half.
template <class L, int kLanes, bool kKey>
LANE_INLINE void FilterBilinear(Block& k, uint16_t key, const Channels& channels, const LaneArray* diffuse) {
    const LaneChannels<L> c(channels);
    for (int h = 0; h < kLanes; h += L::kCount) {
        const L fx = L::Load(k.fx.v + h), fy = L::Load(k.fy.v + h);
        const L w11 = (fx * fy) >> 8;
        L w10 = fx - w11, w01 = fy - w11, w00 = L::Splat(256) - fx - fy + w11, w11k = w11;
        const L t00 = L::Load(k.t00.v + h), t10 = L::Load(k.t10.v + h), t01 = L::Load(k.t01.v + h),
                t11 = L::Load(k.t11.v + h);
        if constexpr (kKey) {
            const L keys = L::Splat(key);
            const L k00 = Equal(t00, keys), k10 = Equal(t10, keys), k01 = Equal(t01, keys), k11 = Equal(t11, keys);
            const L keyed = ((w00 & k00) + (w10 & k10)) + ((w01 & k01) + (w11 & k11));
            AndNot(Greater(keyed, L::Splat(128)), L::Load(k.live.v + h)).Store(k.live.v + h);
            w00 = AndNot(k00, w00);
            w10 = AndNot(k10, w10);
            w01 = AndNot(k01, w01);
            w11k = AndNot(k11, w11);
        }
        const auto weigh = [&](L a, L b, L cc, L d) LANE_INLINE_LAMBDA { return (a * w00 + b * w10) + (cc * w01 + d * w11k); };
        const L r = weigh(Red5(t00, c), Red5(t10, c), Red5(t01, c), Red5(t11, c));
        const L g = weigh(GreenBits(t00, c), GreenBits(t10, c), GreenBits(t01, c), GreenBits(t11, c));
        const L b = weigh(Blue5(t00), Blue5(t10), Blue5(t01), Blue5(t11));
        Tint(MulHigh(r, L::Splat(2106)), diffuse, 0, h).Store(k.colour[0].v + h);
        Tint(MulHigh(g, c.greenScale), diffuse, 1, h).Store(k.colour[1].v + h);
        Tint(MulHigh(b, L::Splat(2106)), diffuse, 2, h).Store(k.colour[2].v + h);
    }
}

// A rectangle's bilinear filter over one pair of texel rows, where every lane of a row has the same
// fy: per channel (red, green, blue and, keyed, the keyed weight) three terms of the lane's texels
// and fx, from which a row's filter sum is a + fy * b + ((fx * fy) >> 8) * c. With the lane's upper
// texels l0 (left), r0 and lower l1, r1, keyed ones taken as 0 (and as 1 for the keyed weight):
//     a = 256 l0 + fx (r0 - l0),   b = l1 - l0,   c = (r1 - l1) - (r0 - l0),
// which expands to FilterBilinear's weighted sum term for term; that sum lies within 0..16128, so
// the 16-bit lanes, wrapping on the way, end on it exactly.
struct PairTerms {
    LaneArray a[4], b[4], c[4];
};
template <class L, int kLanes, bool kKey>
LANE_INLINE void MakePairTerms(const Block& k, uint16_t key, const Channels& channels, PairTerms& out) {
    const LaneChannels<L> c(channels);
    for (int h = 0; h < kLanes; h += L::kCount) {
        const L fx = L::Load(k.fx.v + h);
        L t00 = L::Load(k.t00.v + h), t10 = L::Load(k.t10.v + h), t01 = L::Load(k.t01.v + h), t11 = L::Load(k.t11.v + h);
        const auto terms = [&](L l0, L r0, L l1, L r1, int channel) LANE_INLINE_LAMBDA {
            const L d0 = r0 - l0;
            ((l0 << 8) + fx * d0).Store(out.a[channel].v + h);
            (l1 - l0).Store(out.b[channel].v + h);
            ((r1 - l1) - d0).Store(out.c[channel].v + h);
        };
        if constexpr (kKey) {
            const L keys = L::Splat(key), one = L::Splat(1);
            const L k00 = Equal(t00, keys), k10 = Equal(t10, keys), k01 = Equal(t01, keys), k11 = Equal(t11, keys);
            terms(k00 & one, k10 & one, k01 & one, k11 & one, 3);
            t00 = AndNot(k00, t00);
            t10 = AndNot(k10, t10);
            t01 = AndNot(k01, t01);
            t11 = AndNot(k11, t11);
        }
        terms(Red5(t00, c), Red5(t10, c), Red5(t01, c), Red5(t11, c), 0);
        terms(GreenBits(t00, c), GreenBits(t10, c), GreenBits(t01, c), GreenBits(t11, c), 1);
        terms(Blue5(t00), Blue5(t10), Blue5(t01), Blue5(t11), 2);
    }
}
// FilterBilinear from the terms of the block's texel rows and the block's fx and fy.
template <class L, int kLanes, bool kKey>
LANE_INLINE void FilterPair(Block& k, const PairTerms& t, const Channels& channels, const LaneArray* diffuse) {
    const LaneChannels<L> c(channels);
    for (int h = 0; h < kLanes; h += L::kCount) {
        const L fy = L::Load(k.fy.v + h);
        const L w11 = (L::Load(k.fx.v + h) * fy) >> 8;
        const auto sum = [&](int channel) LANE_INLINE_LAMBDA {
            return L::Load(t.a[channel].v + h) + fy * L::Load(t.b[channel].v + h) + w11 * L::Load(t.c[channel].v + h);
        };
        if constexpr (kKey) AndNot(Greater(sum(3), L::Splat(128)), L::Load(k.live.v + h)).Store(k.live.v + h);
        Tint(MulHigh(sum(0), L::Splat(2106)), diffuse, 0, h).Store(k.colour[0].v + h);
        Tint(MulHigh(sum(1), c.greenScale), diffuse, 1, h).Store(k.colour[1].v + h);
        Tint(MulHigh(sum(2), L::Splat(2106)), diffuse, 2, h).Store(k.colour[2].v + h);
    }
}

// Whether the first n lanes' texels are all black or keyed: added, such a block leaves every pixel
// as it is (keyed texels filter as transparent black, and Finish keeps a channel that adds nothing).
template <class L, int kLanes, bool kKey, bool kBilinear>
LANE_INLINE bool TexelsAddNothing(const Block& k, uint16_t key, int n) {
    const L none = L::Splat(0), keys = L::Splat(key);
    L lit = none;
    for (int h = 0; h < kLanes; h += L::kCount) {
        const auto shows = [&](const LaneArray& texels) LANE_INLINE_LAMBDA {
            const L t = L::Load(texels.v + h);
            return kKey ? AndNot(Equal(t, keys), t) : t;
        };
        L any = shows(k.t00);
        if constexpr (kBilinear) any = any | shows(k.t10) | shows(k.t01) | shows(k.t11);
        lit = lit | AndNot(Equal(any, none), Greater(L::Splat(n), L::Index() + L::Splat(h)));
    }
    return !Any(lit);
}

// Blends k.colour's red, green and blue (with the alpha ramp at `alpha`) with the pixels at `dst`,
// reduces to the target format by the thresholds (an added channel as AddedLevel) and leaves the
// result in k.out.
template <class L, int kLanes, Blend kBlend>
LANE_INLINE void Finish(Block& k, const uint16_t* dst, const uint16_t* threshold, const Channels& channels,
                        const LaneArray& alpha) {
    const LaneChannels<L> c(channels);
    const L five = L::Splat(31);
    for (int h = 0; h < kLanes; h += L::kCount) {
        L r = L::Load(k.colour[0].v + h), g = L::Load(k.colour[1].v + h), b = L::Load(k.colour[2].v + h);
        const L t = L::Load(threshold + h);
        if constexpr (kBlend == Blend::Add) {
            const L d = L::Load(dst + h);
            const L dr = Red5(d, c), dg = GreenBits(d, c), db = Blue5(d);
            r = AddedLevel(r, dr, Expand5(dr), five, t);
            g = AddedLevel(g, dg, ExpandGreen(dg, c), c.greenMask, t);
            b = AddedLevel(b, db, Expand5(db), five, t);
        } else {
            if constexpr (kBlend == Blend::AlphaMix) {
                const L d = L::Load(dst + h);
                const L dr = Expand5(Red5(d, c)), dg = ExpandGreen(GreenBits(d, c), c), db = Expand5(Blue5(d));
                const L sa = L::Load(alpha.v + h), da = L::Splat(255) - sa;
                r = MixDiv255(r * sa + dr * da);
                g = MixDiv255(g * sa + dg * da);
                b = MixDiv255(b * sa + db * da);
            }
            r = Reduce(r, five, t);
            g = Reduce(g, c.greenMask, t);
            b = Reduce(b, five, t);
        }
        ((r << c.redShift) | (g << 5) | b).Store(k.out.v + h);
    }
}

// Writes `values` where live over the first kLanes lanes of `row`: lanes that are not live are
// rewritten unchanged, so the caller keeps all kLanes inside its own clip rectangle.
template <class L, int kLanes>
LANE_INLINE void StoreLive(uint16_t* row, const LaneArray& values, const LaneArray& live) {
    for (int h = 0; h < kLanes; h += L::kCount) {
        Select(L::Load(live.v + h), L::Load(values.v + h), L::Load(row + h)).Store(row + h);
    }
}

}  // namespace
}  // namespace raster::detail
