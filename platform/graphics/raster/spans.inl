// The span functions, written once over a build of the pixel loops (`Loops`: Sse2Loops, Avx2Loops or
// PortableLoops) and included by the file that builds that set's table (spans_*.cpp), after its lane
// header. One instance per combination of texture mode, addressing, colour key, blending and depth
// mode, so that no loop tests the draw's state.
//
// A span is drawn in blocks of kBlock pixels. Per block: texture coordinates divided at its first and
// last pixel (several blocks ahead), then the lane steps of pixel_lanes.h over the block: coverage,
// depth test and colour ramps, texel addresses, texel reads, filtering and modulation, blending and
// reduction, and the stores of the live lanes. A block of more than eight pixels takes the build's
// long lanes (Loops::Long) for all sixteen, a shorter one its short lanes for eight.
//
// Everything here is in an unnamed namespace: each build keeps its own copy.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/graphics/raster/pixel_lanes.h"
#include "platform/graphics/raster/span_setup.h"

namespace raster::detail {
namespace {

// ---------------------------------------------------------------------------------------------
// Dither thresholds (see Reduce in pixel_lanes.h).

constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
constexpr uint16_t kThreshold[4][4] = {{7, 135, 39, 167}, {199, 71, 231, 103}, {55, 183, 23, 151}, {247, 119, 215, 87}};
static_assert(kThreshold[3][0] == (2 * kBayer[3][0] + 1) * 255 / 32 &&
              kThreshold[1][2] == (2 * kBayer[1][2] + 1) * 255 / 32 &&
              kThreshold[2][3] == (2 * kBayer[2][3] + 1) * 255 / 32);

// The thresholds plus one (as Reduce takes them) of 16 lanes for each row and starting column, and of
// the plain rounding. Blocks start every 8 or 16 pixels from a span's first pixel, a whole number of
// pattern periods, so the row from that pixel serves every block of the span.
struct ThresholdLanes {
    alignas(32) uint16_t row[4][4][kBlock];
    alignas(32) uint16_t plain[kBlock];
};
constexpr ThresholdLanes MakeThresholdLanes() {
    ThresholdLanes t{};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            for (int i = 0; i < kBlock; ++i) t.row[y][x][i] = kThreshold[y][(x + i) & 3] + 1;
        }
    }
    for (int i = 0; i < kBlock; ++i) t.plain[i] = 127 + 1;
    return t;
}
constexpr ThresholdLanes kThresholdLanes = MakeThresholdLanes();

inline const uint16_t* Thresholds(const Setup& s, int y, int x0) {
    return s.dither ? kThresholdLanes.row[y & 3][x0 & 3] : kThresholdLanes.plain;
}

// One per drawing thread. Lanes a short block leaves unused keep earlier, defined values.
thread_local Block tBlock{};

// ---------------------------------------------------------------------------------------------
// Per-span set-up.

// Linear stepping from `start` at the first pixel to `end` at the last, the step rounded to the
// nearest; `perStep` is 1 / (count - 1), or 0 for a single pixel.
inline Stepper32 StepColour(int32_t start, int32_t end, double perStep) {
    const double step = double(int64_t(end) - start) * perStep;
    return {start, static_cast<int32_t>(step + (step >= 0 ? 0.5 : -0.5))};
}
inline StepperDepth StepDepth(double start, double end, double perStep) {
    const uint32_t s = DepthFixed(start), e = DepthFixed(end);
    return {s, static_cast<uint32_t>(static_cast<int64_t>(double(int64_t(e) - int64_t(s)) * perStep))};
}

// Whether a build works out four colour planes' steppers at once (Loops::ColourSteps); the others
// take a plane at a time.
template <class Loops>
constexpr bool kFourColourSteps = requires(const Plane& p, Stepper32 (&out)[4]) {
    Loops::ColourSteps(p, p, p, p, 0.0, 0.0, 0.0, 0.0, out);
};

// WrapFixed of far values (2^31 and beyond, or not finite), in a call of its own so that the common
// path stays a multiply and a conversion.
[[gnu::noinline]] uint32_t WrapFixedFar(double t) {
    if (!(std::fabs(t) < 1e15)) return 0;
    const double f = t - std::floor(t);
    return static_cast<uint32_t>(static_cast<uint64_t>(f * 4294967296.0));
}
// Wrapped coordinate: the fraction of a texture-space value as 0.32 fixed point, so that wrapping is
// the natural overflow of 32-bit addition and any texture size needs no modulo.
inline uint32_t WrapFixed(double t) {
    // Below 2^31 in size the 32.32 value fits 64 bits and its low half is the fraction (truncating
    // instead of flooring moves it by less than 2^-32).
    if (std::fabs(t) < 2147483648.0) [[likely]] return static_cast<uint32_t>(static_cast<int64_t>(t * 4294967296.0));
    return WrapFixedFar(t);
}
// Clamped coordinate: texel units with 16 fraction bits; far values are held at +-2^40 texels,
// which still clamps to the same edge texel.
inline int64_t ClampFixed(double texelUnits) {
    return static_cast<int64_t>(Clamp(texelUnits, -1099511627776.0, 1099511627776.0) * 65536.0);
}

// kInverseOf[i] = 1 / i for the steps of a block of i + 1 pixels; 0 for a block of one (or none).
constexpr auto kInverseOf = [] {
    std::array<double, kBlock> inverse{};
    for (int i = 1; i < kBlock; ++i) inverse[i] = 1.0 / i;
    return inverse;
}();

using Double4 = double __attribute__((vector_size(32)));

// Two axes' starts and steps in fixed point from their quotients at a block's first and last pixel,
// {startA, endA, startB, endB} over blocks of lastA + 1 and lastB + 1 pixels on textures sideA and
// sideB texels wide: out = {startA, stepA, startB, stepB} (the steps 0 for one pixel). Wrapped: 0.32
// fractions of the texture (wrapping is 32-bit overflow, for any size). Clamped: texel units with 16
// fraction bits, bilinear from half a texel up and left.
template <TexMode kTex, Address kAddress>
LANE_INLINE void FixedStartsAndSteps(const Double4& quotients, int lastA, int lastB, int sideA, int sideB, int64_t (&out)[4]) {
    if constexpr (kAddress == Address::Wrap) {
        const Double4 starts = __builtin_shufflevector(quotients, quotients, 0, 0, 2, 2);
        const double inverseA = kInverseOf[std::max(lastA, 0)], inverseB = kInverseOf[std::max(lastB, 0)];
        const Double4 steps = (quotients - starts) * Double4{inverseA, inverseA, inverseB, inverseB};
        const Double4 t = __builtin_shufflevector(quotients, steps, 0, 5, 2, 7);
        using Long4 = int64_t __attribute__((vector_size(32)));
        const Long4 near = (t < 2147483648.0) & (t > -2147483648.0);
        if (near[0] & near[1] & near[2] & near[3]) [[likely]] {
            // WrapFixed's common path for all four.
            const Double4 fixed = t * 4294967296.0;
            for (int i = 0; i < 4; ++i) out[i] = static_cast<uint32_t>(static_cast<int64_t>(fixed[i]));
        } else {
            for (int i = 0; i < 4; ++i) out[i] = WrapFixed(t[i]);
        }
    } else {
        const double half = kTex == TexMode::Bilinear ? 0.5 : 0.0;
        out[0] = ClampFixed(quotients[0] * sideA - half);
        out[1] = lastA > 0 ? (ClampFixed(quotients[1] * sideA - half) - out[0]) / lastA : 0;
        out[2] = ClampFixed(quotients[2] * sideB - half);
        out[3] = lastB > 0 ? (ClampFixed(quotients[3] * sideB - half) - out[2]) / lastB : 0;
    }
}

// Texture coordinates of the n pixels from x on row y (qRow, uqRow, vqRow: the planes' row parts):
// the values at the block's first and last pixel, linear in between, as FixedStartsAndSteps gives
// them: u0, du, v0, dv.
template <TexMode kTex, Address kAddress>
LANE_INLINE void BlockCoordinates(const Setup& s, double qRow, double uqRow, double vqRow, int x, int n, int64_t (&out)[4]) {
    const int last = n - 1;
    const double xs = x, xe = x + last;
    // The four quotients in vector lanes, each the very operations of its scalar form (NaN kept, as
    // std::max(q, 1e-30) keeps it), so that they divide at once where the build has the lanes.
    const Double4 ends = {xs, xe, xs, xe};
    Double4 q = Double4{qRow, qRow, qRow, qRow} + s.q.dx * ends;
    q = q < 1e-30 ? Double4{} + 1e-30 : q;
    const Double4 quotients =
        (Double4{uqRow, uqRow, vqRow, vqRow} + Double4{s.uq.dx, s.uq.dx, s.vq.dx, s.vq.dx} * ends) / q;
    FixedStartsAndSteps<kTex, kAddress>(quotients, last, last, s.texWidth, s.texHeight, out);
}

// BlockCoordinates' u start and step (out[0], out[1]) for two blocks at once, of n pixels from x and
// of n2 from x2, where the row's v needs none (rowTexels): the same operations on each value, the
// u quotients of both blocks in the four lanes. n2 of 0 leaves outB alone.
template <TexMode kTex, Address kAddress>
LANE_INLINE void BlockUCoordinates(const Setup& s, double qRow, double uqRow, int x, int n, int x2, int n2,
                                   int64_t (&outA)[4], int64_t (&outB)[4]) {
    const int last = n - 1, last2 = std::max(n2, 1) - 1;
    const Double4 ends = {double(x), double(x + last), double(x2), double(x2 + last2)};
    Double4 q = Double4{qRow, qRow, qRow, qRow} + s.q.dx * ends;
    q = q < 1e-30 ? Double4{} + 1e-30 : q;
    const Double4 quotients = (Double4{uqRow, uqRow, uqRow, uqRow} + s.uq.dx * ends) / q;
    int64_t both[4];
    FixedStartsAndSteps<kTex, kAddress>(quotients, last, last2, s.texWidth, s.texWidth, both);
    outA[0] = both[0];
    outA[1] = both[1];
    if (n2 > 0) {
        outB[0] = both[2];
        outB[1] = both[3];
    }
}

// The texel columns, rows and fractions of one axis over a block's lanes, from the block's start and
// step on that axis (as BlockCoordinates gives them): exactly the lanes WrapAddresses and
// ClampAddresses give that axis, for all kLanes lanes or, where clamped values leave 32 bits, the
// first n.
template <class L, int kLanes, TexMode kTex, Address kAddress>
LANE_INLINE void AxisLanes(int64_t start, int64_t step, int side, int n, LaneArray& first, LaneArray& second,
                           LaneArray& fraction) {
    constexpr bool kBilinear = kTex == TexMode::Bilinear;
    if constexpr (kAddress == Address::Wrap) {
        for (int lane = 0; lane < kLanes; lane += L::kCount) {
            WrapAxis<L, kBilinear>(uint32_t(start) + uint32_t(lane) * uint32_t(step), uint32_t(step), side,
                                   first.v + lane, second.v + lane, fraction.v + lane);
        }
    } else if (ClampLanesServe(start, step)) {
        for (int lane = 0; lane < kLanes; lane += L::kCount) {
            ClampAxis<L, kBilinear>(uint32_t(start + lane * step), uint32_t(step), side, first.v + lane, second.v + lane,
                                    fraction.v + lane);
        }
    } else {
        ClampAxisOneByOne<kBilinear>(start, step, side, n, first, second, fraction);
    }
}

// ---------------------------------------------------------------------------------------------
// The general span.

// A rectangle's texel columns: where u depends on x alone, every row's blocks take the same ones.
// Each block also keeps the texels it last read and the two texel rows they came from (byte
// offsets; -1 before any): a row whose texel rows are the same takes them all, and a row whose upper
// texel row was the last row's lower one (the next row down, at about a texel a pixel) reads only
// its lower row. Bilinear blocks keep their filter terms for those rows (PairTerms), so that a row
// on the same texel rows (a picture drawn larger than its texture) filters from them. Where the
// colour planes are flat down the rows, the block's colour ramps are the same on every row too, and
// the first row to draw the block keeps them.
struct ColumnLanes {
    LaneArray tx0, tx1, fx;
    LaneArray t00, t10, t01, t11;
    PairTerms terms;
    LaneArray colours[4];  // red, green, blue, alpha ramps, once coloursKnown
    ptrdiff_t upper, lower;
    bool coloursKnown;
    bool addsNothing;  // the texels of rows upper and lower are all black or keyed (TexelsAddNothing)
};
constexpr int kMaxRectBlocks = 128;  // rectangles up to 2048 pixels wide keep their columns
thread_local ColumnLanes tColumns[kMaxRectBlocks];

// What a block needs from its span: fixed for the span, then the block's own place and values.
struct BlockJob {
    uint16_t* dstRow;
    uint16_t* zRow;
    uint16_t* partial;  // room for the pixels or depths of a short block at the clip rectangle's edge
    const uint16_t* threshold;
    const uint8_t* texels;
    ptrdiff_t texPitch;
    int texWidth, texHeight;
    uint16_t key;
    int x, n;
    bool direct;        // lanes are read and written in place (else through `partial`)
    bool white;         // textured, and the red, green and blue ramps are 255 everywhere: no tint
    bool columnColours; // with kColumns: the block's colour ramps are its column's (RowColours known)
    const uint16_t* zOld;
    StepperDepth z;
    Stepper32 r, g, b, a;
    const int64_t* coords;
    bool rowTexels;              // without kColumns: v is the same at every pixel of the row
    ptrdiff_t texRow0, texRow1;  // with kColumns or rowTexels: the byte offsets of the row's two texel rows
    ColumnLanes* column;         // with kColumns: the block's columns and texels
};

// An added block whose texels are all black or keyed changes no pixel (TexelsAddNothing): it stops
// once they are read, and a rectangle's row passes it by where its column already holds them. Not
// where the block would write depth.
template <TexMode kTex, Blend kBlend, DepthMode kDepth>
constexpr bool kSkipsAddingNothing =
    kTex != TexMode::None && kBlend == Blend::Add && kDepth != DepthMode::TestWrite && kDepth != DepthMode::Write;

// With kColumns the block's texel columns and rows are already in `k`; with kPairTerms (kColumns,
// bilinear) it filters from its columns' PairTerms.
template <class Loops, class L, int kLanes, TexMode kTex, Address kAddress, bool kKey, Blend kBlend, DepthMode kDepth,
          bool kColumns, bool kPairTerms>
LANE_INLINE void DrawBlock(Block& k, const Channels& channels, const BlockJob& j) {
    constexpr bool kBilinear = kTex == TexMode::Bilinear;
    constexpr bool kWrite = kDepth == DepthMode::TestWrite || kDepth == DepthMode::Write;
    if (!StartBlock<L, kLanes, kDepth>(k, j.n, j.z, j.zOld)) return;
    constexpr bool kAlpha = kBlend == Blend::AlphaMix;
    constexpr bool kAddsNothingSkips = kSkipsAddingNothing<kTex, kBlend, kDepth>;
    LaneArray* colours = k.colour;
    bool ramped = false;
    if constexpr (kColumns) {
        if (j.columnColours) {
            colours = j.column->colours;
            ramped = j.column->coloursKnown;
            j.column->coloursKnown = true;
        }
    }
    if (!ramped) RampColours<L, kLanes>(colours, !j.white, kAlpha, j.r, j.g, j.b, j.a);
    const LaneArray* const diffuse = j.white ? nullptr : colours;
    if constexpr (kTex != TexMode::None) {
        if constexpr (kColumns) {
            // The columns and rows are in place.
        } else if (j.rowTexels) {
            // The rows are in place; the columns are the block's.
            const int64_t* c = j.coords;
            AxisLanes<L, kLanes, kTex, kAddress>(c[0], c[1], j.texWidth, j.n, k.tx0, k.tx1, k.fx);
        } else if constexpr (kAddress == Address::Wrap) {
            const int64_t* c = j.coords;
            WrapAddresses<L, kLanes, kBilinear>(k, uint32_t(c[0]), uint32_t(c[1]), uint32_t(c[2]), uint32_t(c[3]),
                                                j.texWidth, j.texHeight);
        } else {
            const int64_t* c = j.coords;
            ClampAddresses<L, kLanes, kBilinear>(k, c[0], c[1], c[2], c[3], j.texWidth, j.texHeight, j.n);
        }
        bool fetched = false;
        if constexpr (kColumns) {
            ColumnLanes& column = *j.column;
            if (j.texRow0 == column.upper && j.texRow1 == column.lower) {
                if constexpr (!kPairTerms) {
                    k.t00 = column.t00;
                    if constexpr (kBilinear) {
                        k.t10 = column.t10;
                        k.t01 = column.t01;
                        k.t11 = column.t11;
                    }
                }
            } else {
                // Point sampling reads one row, which the test above has covered.
                const bool lowerOnly = kBilinear && j.texRow0 == column.lower;
                if (lowerOnly) {
                    k.t00 = column.t01;
                    k.t10 = column.t11;
                }
                if constexpr (Loops::kGathers) {
                    fetched = Loops::template GatherRows<kBilinear>(k, j.texels, j.texPitch, j.texRow0, j.texRow1, j.n,
                                                                    j.texWidth, lowerOnly);
                }
                if (!fetched) ReadTexelRows<kBilinear>(k, j.texels + j.texRow0, j.texels + j.texRow1, j.n, lowerOnly);
                if constexpr (kPairTerms) {
                    // The terms serve a row on the same texel rows; the next row down may start from
                    // this pair's lower texels.
                    column.t01 = k.t01;
                    column.t11 = k.t11;
                    MakePairTerms<L, kLanes, kKey>(k, j.key, channels, column.terms);
                } else {
                    column.t00 = k.t00;
                    if constexpr (kBilinear) {
                        column.t10 = k.t10;
                        column.t01 = k.t01;
                        column.t11 = k.t11;
                    }
                }
                column.upper = j.texRow0;
                column.lower = j.texRow1;
                // A row on these texel rows again is passed by in DrawRow where they add nothing.
                if constexpr (kAddsNothingSkips) {
                    column.addsNothing = TexelsAddNothing<L, kLanes, kKey, kBilinear>(k, j.key, j.n);
                    if (column.addsNothing) return;
                }
            }
        } else {
            if (j.rowTexels) {
                if constexpr (Loops::kGathers) {
                    fetched = Loops::template GatherRows<kBilinear>(k, j.texels, j.texPitch, j.texRow0, j.texRow1, j.n,
                                                                    j.texWidth, false);
                }
                if (!fetched) ReadTexelRows<kBilinear>(k, j.texels + j.texRow0, j.texels + j.texRow1, j.n, false);
            } else {
                if constexpr (Loops::kGathers) fetched = Loops::template Gather<kBilinear>(k, j.texels, j.texPitch, j.n, j.texWidth);
                if (!fetched) ReadTexels<kBilinear>(k, j.texels, j.texPitch, j.n);
            }
            if constexpr (kAddsNothingSkips) {
                if (TexelsAddNothing<L, kLanes, kKey, kBilinear>(k, j.key, j.n)) return;
            }
        }
        if constexpr (kBilinear) {
            if constexpr (kPairTerms) {
                FilterPair<L, kLanes, kKey>(k, j.column->terms, channels, diffuse);
            } else {
                FilterBilinear<L, kLanes, kKey>(k, j.key, channels, diffuse);
            }
        } else {
            FilterPoint<L, kLanes, kKey>(k, j.key, channels, diffuse);
        }
    }
    uint16_t* const pixels = j.dstRow + j.x;
    const uint16_t* dst = pixels;
    if (kBlend != Blend::Opaque && !j.direct) {
        std::copy(pixels, pixels + j.n, j.partial);
        dst = j.partial;
    }
    Finish<L, kLanes, kBlend>(k, dst, j.threshold, channels, colours[3]);
    if (j.direct) {
        StoreLive<L, kLanes>(pixels, k.out, k.live);
        if constexpr (kWrite) StoreLive<L, kLanes>(j.zRow + j.x, k.zv, k.live);
    } else {
        for (int i = 0; i < j.n; ++i) pixels[i] = k.live[i] ? k.out[i] : pixels[i];
        if constexpr (kWrite) {
            for (int i = 0; i < j.n; ++i) j.zRow[j.x + i] = k.live[i] ? k.zv[i] : j.zRow[j.x + i];
        }
    }
}

// A span of one pixel x on row y (most spans of a model's far triangles and of the shards), worked
// out alone: the span's starting values as DrawRow finds them, then DrawBlock's first lane step by
// step with the very 16-bit arithmetic of pixel_lanes.h (each lane's value taken modulo 2^16 where
// the lanes wrap), so that it draws what a block would without the steps to a last pixel and the
// seven lanes a block would work out for nothing.
template <TexMode kTex, Address kAddress, bool kKey, Blend kBlend, DepthMode kDepth>
LANE_INLINE void DrawOnePixel(const Setup& s, int y, int x) {
    constexpr bool kBilinear = kTex == TexMode::Bilinear;
    constexpr bool kTest = kDepth == DepthMode::Test || kDepth == DepthMode::TestWrite;
    constexpr bool kWrite = kDepth == DepthMode::TestWrite || kDepth == DepthMode::Write;
    static_assert(kTex != TexMode::None);
    const double xd = x, yd = y;
    // StartBlock: the depth lane is the stepper's high half.
    uint16_t* const depth = kDepth != DepthMode::None ? reinterpret_cast<uint16_t*>(s.depth + y * s.depthPitch) + x : nullptr;
    const unsigned z = DepthFixed(s.z.At(xd, yd)) >> 16;
    if constexpr (kTest) {
        if (z > *depth) return;
    }
    // RampColours: lane 0 of ((value >> 8) + step * 0) >> 8 in 16 bits, from the plane's value at
    // the pixel as ColourSteps finds it.
    const auto ramp = [xd, yd](const Plane& p) LANE_INLINE_LAMBDA {
        return unsigned(uint16_t(ColourFixed(p.At(xd, yd)) >> 8)) >> 8;
    };
    const unsigned alpha = kBlend == Blend::AlphaMix ? ramp(s.alpha) : 0;
    const unsigned diffuse[3] = {ramp(s.red), ramp(s.green), ramp(s.blue)};
    const bool white = diffuse[0] == 255 && diffuse[1] == 255 && diffuse[2] == 255;

    // BlockCoordinates at the one pixel, each sum in DrawRow's order (the row's part first).
    const double qAt = s.q.base + s.q.dy * yd + s.q.dx * xd, q = qAt < 1e-30 ? 1e-30 : qAt;
    const double u = (s.uq.base + s.uq.dy * yd + s.uq.dx * xd) / q, v = (s.vq.base + s.vq.dy * yd + s.vq.dx * xd) / q;
    int64_t coords[4] = {};
    if constexpr (kAddress == Address::Wrap) {
        coords[0] = WrapFixed(u);
        coords[2] = WrapFixed(v);
    } else {
        const double half = kBilinear ? 0.5 : 0.0;
        coords[0] = ClampFixed(u * s.texWidth - half);
        coords[2] = ClampFixed(v * s.texHeight - half);
    }

    // WrapAxis or ClampAxis for lane 0.
    unsigned tx0, tx1 = 0, fx = 0, ty0, ty1 = 0, fy = 0;
    const auto axis = [](int64_t start, int side, unsigned& first, unsigned& second, unsigned& fraction)
                          LANE_INLINE_LAMBDA {
        if constexpr (kAddress == Address::Wrap) {
            const unsigned f = uint32_t(start) >> 16, product = f * unsigned(side);
            unsigned whole = product >> 16;
            if constexpr (kBilinear) {
                const unsigned part = product & 0xFFFF;
                if ((part & 0x8000) == 0) whole = (whole + 0xFFFF) & 0xFFFF;  // below the texel's centre
                if (whole == 0xFFFF) whole = (whole + unsigned(side)) & 0xFFFF;
                const unsigned next = (whole + 1) & 0xFFFF;
                second = next == unsigned(side) ? 0 : next;
                fraction = (part ^ 0x8000) >> 8;
            }
            first = whole;
        } else {
            const int64_t whole = start >> 16;
            first = unsigned(std::clamp<int64_t>(whole, 0, side - 1));
            if constexpr (kBilinear) {
                second = unsigned(std::clamp<int64_t>(whole + 1, 0, side - 1));
                fraction = unsigned((start >> 8) & 0xFF);
            }
        }
    };
    axis(coords[0], s.texWidth, tx0, tx1, fx);
    axis(coords[2], s.texHeight, ty0, ty1, fy);
    const uint16_t* const row0 = reinterpret_cast<const uint16_t*>(s.texels + ptrdiff_t(ty0) * s.texPitch);
    const unsigned t00 = row0[tx0];
    unsigned t10 = 0, t01 = 0, t11 = 0;
    if constexpr (kBilinear) {
        const uint16_t* const row1 = reinterpret_cast<const uint16_t*>(s.texels + ptrdiff_t(ty1) * s.texPitch);
        t10 = row0[tx1];
        t01 = row1[tx0];
        t11 = row1[tx1];
    }
    const unsigned key = uint16_t(s.colourKey);
    if constexpr (kSkipsAddingNothing<kTex, kBlend, kDepth>) {
        // TexelsAddNothing.
        const auto shows = [key](unsigned t) LANE_INLINE_LAMBDA { return kKey && t == key ? 0u : t; };
        unsigned any = shows(t00);
        if constexpr (kBilinear) any |= shows(t10) | shows(t01) | shows(t11);
        if (any == 0) return;
    }

    // FilterPoint or FilterBilinear, then Tint.
    const Channels& channels = s.channels;
    const unsigned redShift = unsigned(channels.redShift), greenMask = channels.greenMask;
    const auto red5 = [redShift](unsigned t) LANE_INLINE_LAMBDA { return (t >> redShift) & 31; };
    const auto greenBits = [greenMask](unsigned t) LANE_INLINE_LAMBDA { return (t >> 5) & greenMask; };
    const auto blue5 = [](unsigned t) LANE_INLINE_LAMBDA { return t & 31; };
    const auto expand5 = [](unsigned v) LANE_INLINE_LAMBDA { return ((v << 3) | (v >> 2)) & 0xFFFF; };
    const auto expandGreen = [&channels](unsigned v) LANE_INLINE_LAMBDA {
        return ((v << channels.greenUp) | (v >> channels.greenDown)) & 0xFFFF;
    };
    const auto mulHigh = [](unsigned a, unsigned b) LANE_INLINE_LAMBDA { return ((a & 0xFFFF) * (b & 0xFFFF)) >> 16; };
    const auto mixDiv255 = [&mulHigh](unsigned v) LANE_INLINE_LAMBDA { return mulHigh(v + 128, 257); };
    const auto tint = [&](unsigned texel8, int channel) LANE_INLINE_LAMBDA {
        return white ? texel8 : mixDiv255((texel8 * diffuse[channel]) & 0xFFFF);
    };
    unsigned r, g, b;
    if constexpr (kBilinear) {
        const unsigned w11 = ((fx * fy) & 0xFFFF) >> 8;
        unsigned w10 = (fx - w11) & 0xFFFF, w01 = (fy - w11) & 0xFFFF, w00 = (256 - fx - fy + w11) & 0xFFFF, w11k = w11;
        if constexpr (kKey) {
            const bool k00 = t00 == key, k10 = t10 == key, k01 = t01 == key, k11 = t11 == key;
            const unsigned keyed = ((k00 ? w00 : 0) + (k10 ? w10 : 0) + (k01 ? w01 : 0) + (k11 ? w11 : 0)) & 0xFFFF;
            if (int16_t(keyed) > 128) return;
            if (k00) w00 = 0;
            if (k10) w10 = 0;
            if (k01) w01 = 0;
            if (k11) w11k = 0;
        }
        const auto weigh = [&](unsigned a, unsigned bb, unsigned cc, unsigned d) LANE_INLINE_LAMBDA {
            return (a * w00 + bb * w10 + cc * w01 + d * w11k) & 0xFFFF;
        };
        r = tint(mulHigh(weigh(red5(t00), red5(t10), red5(t01), red5(t11)), 2106), 0);
        g = tint(mulHigh(weigh(greenBits(t00), greenBits(t10), greenBits(t01), greenBits(t11)), channels.greenScale), 1);
        b = tint(mulHigh(weigh(blue5(t00), blue5(t10), blue5(t01), blue5(t11)), 2106), 2);
    } else {
        if (kKey && t00 == key) return;
        r = tint(expand5(red5(t00)), 0);
        g = tint(expandGreen(greenBits(t00)), 1);
        b = tint(expand5(blue5(t00)), 2);
    }

    // Finish: blend, reduce by the threshold, pack.
    uint16_t* const pixel = reinterpret_cast<uint16_t*>(s.pixels + y * s.pitch) + x;
    const unsigned threshold = Thresholds(s, y, x)[0];
    const auto reduce = [&](unsigned c, unsigned levels) LANE_INLINE_LAMBDA { return mulHigh(c * levels + threshold, 257); };
    if constexpr (kBlend == Blend::Add) {
        const unsigned d = *pixel, dr = red5(d), dg = greenBits(d), db = blue5(d);
        const auto added = [&](unsigned source, unsigned level, unsigned expanded, unsigned levels) LANE_INLINE_LAMBDA {
            return source == 0 ? level : reduce(std::min(source + expanded, 255u), levels);
        };
        r = added(r, dr, expand5(dr), 31);
        g = added(g, dg, expandGreen(dg), greenMask);
        b = added(b, db, expand5(db), 31);
    } else {
        if constexpr (kBlend == Blend::AlphaMix) {
            const unsigned d = *pixel, keep = 255 - alpha;
            r = mixDiv255((r * alpha + expand5(red5(d)) * keep) & 0xFFFF);
            g = mixDiv255((g * alpha + expandGreen(greenBits(d)) * keep) & 0xFFFF);
            b = mixDiv255((b * alpha + expand5(blue5(d)) * keep) & 0xFFFF);
        }
        r = reduce(r, 31);
        g = reduce(g, greenMask);
        b = reduce(b, 31);
    }
    *pixel = uint16_t((r << redShift) | (g << 5) | b);
    if constexpr (kWrite) *depth = uint16_t(z);
}

// A rectangle's colour steppers, where its colour planes do not change down the rows: the first row
// works them out and the others take them.
struct RowColours {
    bool known = false;
    Stepper32 r, g, b, a;
};

// Draws pixels x0 <= x < x1 of row y. With `columns` (kColumns), the texture's u depends on x alone
// and v on y alone: the blocks take their columns from `columns` and the row's texel rows are worked
// out once, for the same lanes as the blocks would work out one by one. With `colours`, every row
// drawn with it spans the same columns and the colour planes are flat down the rows (dy 0), so
// their steppers are the same on every row.
template <class Loops, TexMode kTex, Address kAddress, bool kKey, Blend kBlend, DepthMode kDepth, bool kColumns,
          bool kPairTerms>
LANE_INLINE void DrawRow(const Setup& s, int y, int x0, int x1, ColumnLanes* columns, RowColours* colours) {
    constexpr bool kTest = kDepth == DepthMode::Test || kDepth == DepthMode::TestWrite;
    const int count = x1 - x0;
    if constexpr (!kColumns && kTex != TexMode::None) {
        if (count == 1) {
            DrawOnePixel<kTex, kAddress, kKey, kBlend, kDepth>(s, y, x0);
            return;
        }
    }
    alignas(32) uint16_t partial[kBlock];
    BlockJob j{};
    j.dstRow = reinterpret_cast<uint16_t*>(s.pixels + y * s.pitch);
    if constexpr (kDepth != DepthMode::None) j.zRow = reinterpret_cast<uint16_t*>(s.depth + y * s.depthPitch);
    j.partial = partial;
    j.threshold = Thresholds(s, y, x0);
    j.texels = s.texels;
    j.texPitch = s.texPitch;
    j.texWidth = s.texWidth;
    j.texHeight = s.texHeight;
    j.key = uint16_t(s.colourKey);

    const double yd = y, xa = x0, xb = x1 - 1;
    const double perStep = count > 1 ? 1.0 / (count - 1) : 0.0;
    if constexpr (kDepth != DepthMode::None) j.z = StepDepth(s.z.At(xa, yd), s.z.At(xb, yd), perStep);
    if (colours && colours->known) {
        j.r = colours->r;
        j.g = colours->g;
        j.b = colours->b;
        j.a = colours->a;
    } else {
        if constexpr (kFourColourSteps<Loops>) {
            Stepper32 out[4];
            Loops::ColourSteps(s.red, s.green, s.blue, s.alpha, xa, xb, yd, perStep, out);
            j.r = out[0];
            j.g = out[1];
            j.b = out[2];
            j.a = out[3];
        } else {
            const auto step = [&](const Plane& p) {
                int32_t start, end;
                Loops::Short::ColourEnds(p, xa, xb, yd, start, end);
                return StepColour(start, end, perStep);
            };
            j.r = step(s.red);
            j.g = step(s.green);
            j.b = step(s.blue);
            if constexpr (kBlend == Blend::AlphaMix) j.a = step(s.alpha);
        }
        if constexpr (kBlend != Blend::AlphaMix) j.a = {ColourFixed(255.0), 0};
        if (colours) *colours = {true, j.r, j.g, j.b, j.a};
    }
    // Steps of 0 keep a white ramp white along the whole span.
    j.white = kTex != TexMode::None && RampIsWhite(j.r) && RampIsWhite(j.g) && RampIsWhite(j.b);
    j.columnColours = kColumns && colours;
    const double qRow = s.q.base + s.q.dy * yd, uqRow = s.uq.base + s.uq.dy * yd, vqRow = s.vq.base + s.vq.dy * yd;

    Block& k = tBlock;
    // Texture coordinates of up to kAhead blocks are computed before their pixels: their divisions
    // depend on nothing else, so they overlap one another instead of each heading its block's chain.
    constexpr int kAhead = 8;
    int64_t ahead[kAhead][4];
    int aheadEnd = x0, aheadIndex = 0;
    // Where 1/w and v/w do not change along the row (a plane tilted about the screen's x axis alone,
    // as the backdrop is), every block's quotients for v are the row's start and end alike, so the
    // row's texel rows are worked out once for all its blocks, which then step u alone. Left to
    // the one-block path below for a span of one block, which takes its rows with its columns.
    if constexpr (!kColumns && kTex != TexMode::None) j.rowTexels = count > kBlock && s.q.dx == 0 && s.vq.dx == 0;
    if (kColumns || j.rowTexels) {
        // v is the same at every block of the row, and steps by nothing.
        int64_t c[4];
        BlockCoordinates<kTex, kAddress>(s, qRow, uqRow, vqRow, x0, std::min(kBlock, count), c);
        AxisLanes<typename Loops::Long, kBlock, kTex, kAddress>(c[2], c[3], s.texHeight, std::min(kBlock, count), k.ty0,
                                                                k.ty1, k.fy);
        j.texRow0 = ptrdiff_t(k.ty0[0]) * s.texPitch;
        j.texRow1 = kTex == TexMode::Bilinear ? ptrdiff_t(k.ty1[0]) * s.texPitch : j.texRow0;
    }

    // One block at x of n pixels, its texture coordinates (unless kColumns) at `coords`.
    const auto block = [&](int x, int n, const int64_t* coords) LANE_INLINE_LAMBDA {
        j.coords = coords;
        j.x = x;
        j.n = n;
        // Lanes are read and written in eights or sixteens; a short block does so directly when they
        // end inside the clip rectangle, else through copies of its n pixels.
        j.direct = x + (n > 8 ? kBlock : 8) <= s.clipRight;
        if constexpr (kTest) {
            j.zOld = j.zRow + x;
            if (!j.direct) {
                std::copy(j.zRow + x, j.zRow + x + n, partial);
                j.zOld = partial;
            }
        }
        if (n > 8) {
            DrawBlock<Loops, typename Loops::Long, kBlock, kTex, kAddress, kKey, kBlend, kDepth, kColumns, kPairTerms>(k, s.channels, j);
        } else {
            DrawBlock<Loops, typename Loops::Short, 8, kTex, kAddress, kKey, kBlend, kDepth, kColumns, kPairTerms>(k, s.channels, j);
        }
    };
    if constexpr (!kColumns && kTex != TexMode::None) {
        // Most spans of a model's small triangles are one block: no look-ahead and no stepping.
        if (count <= kBlock) {
            BlockCoordinates<kTex, kAddress>(s, qRow, uqRow, vqRow, x0, count, ahead[0]);
            block(x0, count, ahead[0]);
            return;
        }
    }
    for (int x = x0, blockIndex = 0; x < x1; x += kBlock, ++blockIndex) {
        const int n = std::min(kBlock, x1 - x);
        const int64_t* coords = nullptr;
        bool passed = false;
        if constexpr (kColumns) {
            ColumnLanes& column = columns[blockIndex];
            j.column = &column;
            if constexpr (kSkipsAddingNothing<kTex, kBlend, kDepth>) {
                passed = column.upper == j.texRow0 && column.lower == j.texRow1 && column.addsNothing;
            }
            if (!passed) {
                k.tx0 = column.tx0;
                if constexpr (kTex == TexMode::Bilinear) {
                    k.tx1 = column.tx1;
                    k.fx = column.fx;
                }
            }
        } else if constexpr (kTex != TexMode::None) {
            if (x >= aheadEnd) {
                aheadEnd = std::min(x1, x + kAhead * kBlock);
                if (j.rowTexels) {
                    for (int bx = x, i = 0; bx < aheadEnd; bx += 2 * kBlock, i += 2) {
                        const int next = bx + kBlock;
                        BlockUCoordinates<kTex, kAddress>(s, qRow, uqRow, bx, std::min(kBlock, x1 - bx), next,
                                                          std::clamp(aheadEnd - next, 0, kBlock), ahead[i], ahead[i + 1]);
                    }
                } else {
                    for (int bx = x, i = 0; bx < aheadEnd; bx += kBlock, ++i) {
                        BlockCoordinates<kTex, kAddress>(s, qRow, uqRow, vqRow, bx, std::min(kBlock, x1 - bx), ahead[i]);
                    }
                }
                aheadIndex = 0;
            }
            coords = ahead[aheadIndex++];
        }
        if (!passed) block(x, n, coords);
        j.z.value += uint32_t(kBlock) * j.z.step;
        j.r.value += kBlock * j.r.step;
        j.g.value += kBlock * j.g.step;
        j.b.value += kBlock * j.b.step;
        j.a.value += kBlock * j.a.step;
    }
}

// Kept out of line: DrawRect's rows whose texture is not separable call it rather than inline a second
// copy of the row loops.
template <class Loops, TexMode kTex, Address kAddress, bool kKey, Blend kBlend, DepthMode kDepth>
[[gnu::noinline]] void DrawSpan(const Setup& s, int y, int x0, int x1) {
    DrawRow<Loops, kTex, kAddress, kKey, kBlend, kDepth, false, false>(s, y, x0, x1, nullptr, nullptr);
}

// Rows top <= y < bottom of pixels x0 <= x < x1, as DrawSpan draws them row by row. Where the
// texture is mapped with u on x alone and v on y alone (1/w, u/w and v/w planes flat in the other
// axis: a screen-aligned flare, billboard, glyph or picture), the texel columns of the row's blocks are
// the same on every row, so they are worked out once for the rectangle, and where no colour plane
// changes down the rows, every row takes the first row's colour steps.
template <class Loops, TexMode kTex, Address kAddress, bool kKey, Blend kBlend, DepthMode kDepth>
void DrawRect(const Setup& s, int top, int bottom, int x0, int x1) {
    if constexpr (kTex != TexMode::None) {
        const int blocks = (x1 - x0 + kBlock - 1) / kBlock;
        const bool separable = s.q.dx == 0 && s.q.dy == 0 && s.uq.dy == 0 && s.vq.dx == 0;
        if (separable && blocks <= kMaxRectBlocks && top < bottom) {
            const double yd = top;
            const double qRow = s.q.base + s.q.dy * yd, uqRow = s.uq.base + s.uq.dy * yd, vqRow = s.vq.base + s.vq.dy * yd;
            for (int b = 0; b < blocks; ++b) {
                const int x = x0 + b * kBlock, n = std::min(kBlock, x1 - x);
                int64_t c[4];
                BlockCoordinates<kTex, kAddress>(s, qRow, uqRow, vqRow, x, n, c);
                ColumnLanes& column = tColumns[b];
                AxisLanes<typename Loops::Long, kBlock, kTex, kAddress>(c[0], c[1], s.texWidth, n, column.tx0, column.tx1, column.fx);
                column.upper = column.lower = -1;
                column.coloursKnown = column.addsNothing = false;
            }
            // A plane's value (base + dx * x) + 0 * y is the same on every row.
            const bool flatDown = s.red.dy == 0 && s.green.dy == 0 && s.blue.dy == 0 &&
                                  (kBlend != Blend::AlphaMix || s.alpha.dy == 0);
            // The filter terms of a pair of texel rows cost about as much again as filtering once,
            // so they pay where a good share of rows stay on the same texel rows: where a row moves
            // down the texture by less than about two thirds of a texel (pictures drawn half as
            // large again as their texture, or larger).
            RowColours colours;
            RowColours* const rowColours = flatDown ? &colours : nullptr;
            if constexpr (kTex == TexMode::Bilinear) {
                if (std::fabs(s.vq.dy / s.q.base) * s.texHeight < 0.64) {
                    for (int y = top; y < bottom; ++y) {
                        DrawRow<Loops, kTex, kAddress, kKey, kBlend, kDepth, true, true>(s, y, x0, x1, tColumns, rowColours);
                    }
                    return;
                }
            }
            for (int y = top; y < bottom; ++y) {
                DrawRow<Loops, kTex, kAddress, kKey, kBlend, kDepth, true, false>(s, y, x0, x1, tColumns, rowColours);
            }
            return;
        }
    }
    for (int y = top; y < bottom; ++y) DrawSpan<Loops, kTex, kAddress, kKey, kBlend, kDepth>(s, y, x0, x1);
}

// ---------------------------------------------------------------------------------------------
// The one-colour span.

// An untextured span of one colour with no depth work (a fade or a filled rectangle): the colour,
// alpha and dither thresholds are the same for every run of lanes, so each run is a load, the blend
// and a store, with the very arithmetic of the general span (the format fixed, so that every shift
// is a constant).
template <class L, PixelFormat kFormat, Blend kBlend>
struct FlatShader {
    static constexpr bool k565 = kFormat == PixelFormat::Rgb565;
    static constexpr int kRedShift = k565 ? 11 : 10, kGreenLevels = k565 ? 63 : 31;
    L threshold, sr, sg, sb, keep, opaque;

    // Channels 0..255; the source terms are the colour itself for Add, times its alpha for a mix.
    LANE_INLINE FlatShader(const uint16_t* thresholds, int red, int green, int blue, int alpha) {
        threshold = L::Load(thresholds);
        const int weight = kBlend == Blend::AlphaMix ? alpha : 1;
        sr = L::Splat(red * weight);
        sg = L::Splat(green * weight);
        sb = L::Splat(blue * weight);
        keep = L::Splat(255 - alpha);
        opaque = Reduced(sr, sg, sb);
    }
    LANE_INLINE L Reduced(L r, L g, L b) const {
        return (Reduce(r, L::Splat(31), threshold) << kRedShift) | (Reduce(g, L::Splat(kGreenLevels), threshold) << 5) |
               Reduce(b, L::Splat(31), threshold);
    }
    // The pixels that replace `d`.
    LANE_INLINE L Shade(L d) const {
        if constexpr (kBlend == Blend::Opaque) {
            return opaque;
        } else {
            const L r5 = (d >> kRedShift) & L::Splat(31), g = (d >> 5) & L::Splat(kGreenLevels), b5 = d & L::Splat(31);
            const L dr = Expand5(r5), dg = (g << (k565 ? 2 : 3)) | (g >> (k565 ? 4 : 2)), db = Expand5(b5);
            if constexpr (kBlend == Blend::Add) {
                const L five = L::Splat(31);
                return (AddedLevel(sr, r5, dr, five, threshold) << kRedShift) |
                       (AddedLevel(sg, g, dg, L::Splat(kGreenLevels), threshold) << 5) | AddedLevel(sb, b5, db, five, threshold);
            } else {
                return Reduced(MixDiv255(sr + dr * keep), MixDiv255(sg + dg * keep), MixDiv255(sb + db * keep));
            }
        }
    }
    // Shades whole runs of L::kCount pixels of `row` from i; returns the first pixel left.
    LANE_INLINE int Run(uint16_t* row, int i, int count) const {
        for (; i + L::kCount <= count; i += L::kCount) Shade(L::Load(row + i)).Store(row + i);
        return i;
    }
};

template <class Loops, PixelFormat kFormat, Blend kBlend>
void DrawFlatSpan(const Setup& s, int y, int x0, int x1) {
    using Long = typename Loops::Long;
    using Short = typename Loops::Short;
    uint16_t* const row = reinterpret_cast<uint16_t*>(s.pixels + y * s.pitch) + x0;
    const int count = x1 - x0;
    const uint16_t* const thresholds = Thresholds(s, y, x0);
    const int red = ColourFixed(s.red.base) >> 16, green = ColourFixed(s.green.base) >> 16,
              blue = ColourFixed(s.blue.base) >> 16, alpha = ColourFixed(s.alpha.base) >> 16;
    int i = FlatShader<Long, kFormat, kBlend>(thresholds, red, green, blue, alpha).Run(row, 0, count);
    if (i == count) return;
    const FlatShader<Short, kFormat, kBlend> shader(thresholds, red, green, blue, alpha);
    if constexpr (!std::is_same_v<Long, Short>) i = shader.Run(row, i, count);
    if (i < count) {
        alignas(32) uint16_t tail[Short::kCount] = {};
        std::copy(row + i, row + count, tail);
        shader.Shade(Short::Load(tail)).Store(tail);
        std::copy(tail, tail + (count - i), row + i);
    }
}

// ---------------------------------------------------------------------------------------------
// The table.

// The span and rectangle functions of table index kIndex. Untextured ones ignore addressing and
// key: they share one instance.
template <class Loops, int kIndex>
struct TableEntry {
    static constexpr auto kDepthMode = DepthMode(kIndex % 4);
    static constexpr auto kBlendMode = Blend(kIndex / 4 % 3);
    static constexpr auto kTexMode = TexMode(kIndex / 48);
    static constexpr bool kKeyBit = kIndex / 12 % 2;
    static constexpr auto kAddressBits = Address(kIndex / 24 % 2);
    static_assert(SpanIndex(kTexMode, kAddressBits, kKeyBit, kBlendMode, kDepthMode) == kIndex);
    static constexpr bool kTextured = kTexMode != TexMode::None;
    static constexpr bool kKeyed = kTextured && kKeyBit;
    static constexpr auto kAddressMode = kTextured ? kAddressBits : Address::Wrap;
    static constexpr SpanFn kSpan = &DrawSpan<Loops, kTexMode, kAddressMode, kKeyed, kBlendMode, kDepthMode>;
    static constexpr RectFn kRect = &DrawRect<Loops, kTexMode, kAddressMode, kKeyed, kBlendMode, kDepthMode>;
};

template <class Loops, int... kIndex>
constexpr SpanTable MakeSpanTable(std::integer_sequence<int, kIndex...>) {
    constexpr PixelFormat k565 = PixelFormat::Rgb565, k555 = PixelFormat::Rgb555;
    return SpanTable{{TableEntry<Loops, kIndex>::kSpan...},
                     {TableEntry<Loops, kIndex>::kRect...},
                     {{&DrawFlatSpan<Loops, k565, Blend::Opaque>, &DrawFlatSpan<Loops, k565, Blend::Add>,
                       &DrawFlatSpan<Loops, k565, Blend::AlphaMix>},
                      {&DrawFlatSpan<Loops, k555, Blend::Opaque>, &DrawFlatSpan<Loops, k555, Blend::Add>,
                       &DrawFlatSpan<Loops, k555, Blend::AlphaMix>}},
                     Loops::kName};
}
template <class Loops>
constexpr SpanTable MakeSpanTable() {
    return MakeSpanTable<Loops>(std::make_integer_sequence<int, kSpanCount>{});
}

}  // namespace
}  // namespace raster::detail
