#pragma once
// Sixteen 16-bit lanes in an AVX2 register, a whole block at once: the lane operations that want
// AVX2's own instructions, with the values of their twins in lanes_sse2.h (AVX2 packs and widens
// within 128-bit halves, so packing puts the quarters back in order). Also the texel gathers, which
// only this build has.
//
// Private to spans_avx2.cpp, which compiles it for processors with AVX2, BMI1 and BMI2.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "platform/graphics/raster/lanes_sse2.h"
#include "platform/graphics/raster/pixel_lanes.h"
#include "platform/graphics/raster/span_setup.h"

namespace raster::detail {
namespace {

struct Avx2Lanes : VectorLanes<Avx2Lanes, Uint16x16, Int16x16> {
    using Int32 = Int32Lanes<Int32x8, Uint32x8>;

    LANE_INLINE __m256i Register() const { return __m256i(v); }
    LANE_INLINE static Avx2Lanes OfRegister(__m256i x) { return Of(Vector(x)); }

    LANE_INLINE static Int32 Ramp32(uint32_t start, uint32_t step) {
        const __m256i ramp = _mm256_mullo_epi32(_mm256_set1_epi32(int(step)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        return {Int32x8(_mm256_add_epi32(_mm256_set1_epi32(int(start)), ramp)),
                Int32x8(_mm256_add_epi32(_mm256_set1_epi32(int(start + 8 * step)), ramp))};
    }
    LANE_INLINE static Avx2Lanes Pack(const Int32& a) {
        return OfRegister(_mm256_permute4x64_epi64(_mm256_packs_epi32(__m256i(a.lo), __m256i(a.hi)), 0xD8));
    }

    LANE_INLINE friend Avx2Lanes MulHigh(Avx2Lanes a, Avx2Lanes b) { return OfRegister(_mm256_mulhi_epu16(a.Register(), b.Register())); }
    LANE_INLINE friend Avx2Lanes Select(Avx2Lanes mask, Avx2Lanes a, Avx2Lanes b) {
        return OfRegister(_mm256_blendv_epi8(b.Register(), a.Register(), mask.Register()));
    }
    LANE_INLINE friend bool Any(Avx2Lanes mask) { return _mm256_movemask_epi8(mask.Register()) != 0; }
};

// Eight lanes from `half` of 16, widened to 32 bits.
LANE_INLINE __m256i Widen(__m256i lanes, int half) {
    return _mm256_cvtepu16_epi32(half ? _mm256_extracti128_si256(lanes, 1) : _mm256_castsi256_si128(lanes));
}

// A lane array as one value, read as it was written: whole after a block of more than eight lanes,
// whose operations store all 16 lanes at once, the first eight alone after a shorter one. (A read
// that spans stores, or takes part of a wider one, waits for them to reach the cache.)
LANE_INLINE __m256i LoadLanes(const LaneArray& l, int n) {
    return n > 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(l.v))
                 : _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(l.v)));
}

// Whether a 16-bit lane mask holds in every one of the first n lanes.
LANE_INLINE bool AllOfFirst(__m256i mask, int n) {
    const uint32_t used = n >= 16 ? 0xFFFFFFFFu : (1u << (2 * n)) - 1;
    return (uint32_t(_mm256_movemask_epi8(mask)) & used) == used;
}

// Whether every one of the first n lanes' right texel column is its left one plus one, so that the
// pair is one 32-bit read.
LANE_INLINE bool PairsAdjacent(__m256i tx0, __m256i tx1, int n) {
    return AllOfFirst(_mm256_cmpeq_epi16(tx1, _mm256_add_epi16(tx0, _mm256_set1_epi16(1))), n);
}
// 0xFFFF where a 16-bit lane is at most 15.
LANE_INLINE __m256i WithinSixteen(__m256i lanes) {
    return _mm256_cmpeq_epi16(_mm256_max_epu16(lanes, _mm256_set1_epi16(15)), _mm256_set1_epi16(15));
}

// The bilinear pairs of the first n lanes from one texel row (`row`, its first texel), where every
// live lane's column lies in first..first + 15 (`offsets`: each lane's column less first): the
// row's seventeen texels from there read at once and each lane's pair picked out of them. The
// caller keeps first + 17 within the row. Lanes past n take some pair of the seventeen.
LANE_INLINE void PickRowPairs(const uint8_t* row, int first, __m256i offsets, __m256i (&left)[2], __m256i (&right)[2]) {
    const uint8_t* at = row + 2 * ptrdiff_t(first);
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 2));
    // Pair i is texel i below texel i + 1: unpacking interleaves them within 128-bit halves.
    const __m256i lowPairs = _mm256_unpacklo_epi16(a, b), highPairs = _mm256_unpackhi_epi16(a, b);
    const __m256i pairs0to7 = _mm256_permute2x128_si256(lowPairs, highPairs, 0x20);
    const __m256i pairs8to15 = _mm256_permute2x128_si256(lowPairs, highPairs, 0x31);
    const __m256i low = _mm256_set1_epi32(0xFFFF), seven = _mm256_set1_epi32(7);
    for (int half = 0; half < 2; ++half) {
        const __m256i index = Widen(offsets, half);
        const __m256i pair = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(pairs0to7, index),
                                                _mm256_permutevar8x32_epi32(pairs8to15, index),
                                                _mm256_cmpgt_epi32(index, seven));
        left[half] = _mm256_and_si256(pair, low);
        right[half] = _mm256_srli_epi32(pair, 16);
    }
}

// As PickBilinear, where each half of the block's first n lanes has its left columns within
// first..first + 7 of its own `first`: a texture drawn about as large as it is or larger. Each
// half's nine texels of a row are read at once, as the eight from its first and the eight after
// them, and every lane's left and right texel shuffled out of the two within its half, with no
// widening or packing. The texture is at least nine texels wide; false (nothing read) where some
// live lane lies further.
LANE_INLINE bool PickNarrowBilinear(Block& k, const uint8_t* texels, ptrdiff_t row0, ptrdiff_t row1, int firstRow, int n,
                                    int texWidth, __m256i tx0, __m256i sharedRows) {
    if (texWidth < 9) return false;
    // Each half's run starts at its lowest column, but no later than nine texels before the row's end.
    const int lowLast = std::min(n, 8) - 1;
    const int low = std::min<int>(std::min(k.tx0[0], k.tx0[lowLast]), texWidth - 9);
    const int high = n > 8 ? std::min<int>(std::min(k.tx0[8], k.tx0[n - 1]), texWidth - 9) : low;
    const __m256i firsts = _mm256_inserti128_si256(_mm256_set1_epi16(int16_t(low)), _mm_set1_epi16(int16_t(high)), 1);
    const __m256i offsets = _mm256_sub_epi16(tx0, firsts);
    const __m256i seven = _mm256_set1_epi16(7);
    if (!AllOfFirst(_mm256_and_si256(sharedRows, _mm256_cmpeq_epi16(_mm256_max_epu16(offsets, seven), seven)), n)) {
        return false;
    }
    // A lane at offset i takes bytes 2i and 2i + 1 of its half.
    const __m256i bytes = _mm256_add_epi16(_mm256_mullo_epi16(offsets, _mm256_set1_epi16(0x0202)), _mm256_set1_epi16(0x0100));
    LaneArray* out[4] = {&k.t00, &k.t10, &k.t01, &k.t11};
    for (int r = firstRow; r < 2; ++r) {
        const uint8_t* row = texels + (r == 0 ? row0 : row1);
        const uint8_t* lowAt = row + 2 * ptrdiff_t(low);
        const uint8_t* highAt = row + 2 * ptrdiff_t(high);
        const __m256i left = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(highAt), reinterpret_cast<const __m128i*>(lowAt));
        const __m256i right =
            _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(highAt + 2), reinterpret_cast<const __m128i*>(lowAt + 2));
        Avx2Lanes::OfRegister(_mm256_shuffle_epi8(left, bytes)).Store(out[2 * r]->v);
        Avx2Lanes::OfRegister(_mm256_shuffle_epi8(right, bytes)).Store(out[2 * r + 1]->v);
    }
    return true;
}

// The bilinear texels of the first n lanes from texel rows at byte offsets row0 and row1 (from
// `texels`; with firstRow 1, row1's alone), picked from runs of the rows where every lane in
// `sharedRows` (0xFFFF where the lane is on those rows) and live has its column within sixteen of
// the others: a flare or a picture drawn about as large as its texture or larger, a row of a sheet
// seen edge on. False (nothing read) elsewhere. `tx0` holds the lanes' left columns, each pair
// adjacent.
LANE_INLINE bool PickBilinear(Block& k, const uint8_t* texels, ptrdiff_t row0, ptrdiff_t row1, int firstRow, int n,
                              int texWidth, __m256i tx0, __m256i sharedRows) {
    if (PickNarrowBilinear(k, texels, row0, row1, firstRow, n, texWidth, tx0, sharedRows)) return true;
    if (texWidth < 17) return false;
    // The run starts at the lowest column, but no later than seventeen texels before the row's end.
    const int first = std::min<int>(std::min(k.tx0[0], k.tx0[n - 1]), texWidth - 17);
    const __m256i offsets = _mm256_sub_epi16(tx0, _mm256_set1_epi16(int16_t(first)));
    if (!AllOfFirst(_mm256_and_si256(sharedRows, WithinSixteen(offsets)), n)) return false;
    __m256i t[4][2];
    for (int r = firstRow; r < 2; ++r) PickRowPairs(texels + (r == 0 ? row0 : row1), first, offsets, t[2 * r], t[2 * r + 1]);
    LaneArray* out[4] = {&k.t00, &k.t10, &k.t01, &k.t11};
    for (int i = 2 * firstRow; i < 4; ++i) {
        Avx2Lanes::OfRegister(_mm256_permute4x64_epi64(_mm256_packus_epi32(t[i][0], t[i][1]), 0xD8)).Store(out[i]->v);
    }
    return true;
}

// Bilinear texels of the first n lanes, picked where PickBilinear serves, else gathered: where no
// lane wraps or clamps between a texel and its right neighbour, each row's pair is one 32-bit read,
// and only the first n lanes read. False (nothing read) where some lane's pair is split; the caller
// then reads lane by lane.
LANE_INLINE bool GatherBilinear(Block& k, const uint8_t* texels, ptrdiff_t texPitch, int n, int texWidth) {
    const __m256i tx0 = LoadLanes(k.tx0, n);
    if (!PairsAdjacent(tx0, LoadLanes(k.tx1, n), n)) return false;
    const __m256i rowLanes[2] = {LoadLanes(k.ty0, n), LoadLanes(k.ty1, n)};
    const int row0 = k.ty0[0], row1 = k.ty1[0];
    const __m256i sharedRows = _mm256_and_si256(_mm256_cmpeq_epi16(rowLanes[0], _mm256_set1_epi16(int16_t(row0))),
                                                _mm256_cmpeq_epi16(rowLanes[1], _mm256_set1_epi16(int16_t(row1))));
    if (PickBilinear(k, texels, row0 * texPitch, row1 * texPitch, 0, n, texWidth, tx0, sharedRows)) return true;
    const __m256i pitch = _mm256_set1_epi32(int(texPitch));
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const int* base = reinterpret_cast<const int*>(texels);
    __m256i pairs[2][2] = {};  // [row][half]
    for (int half = 0; half < (n > 8 ? 2 : 1); ++half) {
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - 8 * half), lanes);
        const __m256i columns = _mm256_slli_epi32(Widen(tx0, half), 1);
        for (int r = 0; r < 2; ++r) {
            const __m256i offset = _mm256_add_epi32(_mm256_mullo_epi32(Widen(rowLanes[r], half), pitch), columns);
            pairs[r][half] = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, offset, mask, 1);
        }
    }
    // Low halves are the left texels, high halves the right.
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    LaneArray* left[2] = {&k.t00, &k.t01};
    LaneArray* right[2] = {&k.t10, &k.t11};
    for (int r = 0; r < 2; ++r) {
        const __m256i a = pairs[r][0], b = pairs[r][1];
        Avx2Lanes::OfRegister(_mm256_permute4x64_epi64(_mm256_packus_epi32(_mm256_and_si256(a, low), _mm256_and_si256(b, low)), 0xD8))
            .Store(left[r]->v);
        Avx2Lanes::OfRegister(_mm256_permute4x64_epi64(_mm256_packus_epi32(_mm256_srli_epi32(a, 16), _mm256_srli_epi32(b, 16)), 0xD8))
            .Store(right[r]->v);
    }
    return true;
}

// 16-bit texels at byte offsets (first `mask` lanes only). Each is read as 32 bits starting two
// bytes early, so no read reaches past the texel itself; a texel at offset 0 is read from there.
LANE_INLINE __m256i GatherTexels(const uint8_t* texels, __m256i offset, __m256i mask) {
    const __m256i early = _mm256_cmpgt_epi32(offset, _mm256_set1_epi32(1));
    const __m256i start = _mm256_sub_epi32(offset, _mm256_and_si256(early, _mm256_set1_epi32(2)));
    const __m256i words =
        _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(texels), start, mask, 1);
    return _mm256_blendv_epi8(_mm256_and_si256(words, _mm256_set1_epi32(0xFFFF)), _mm256_srli_epi32(words, 16), early);
}

// Texels of the first n lanes from two texel rows every lane shares (byte offsets row0 and row1
// from `texels`): each row's pair in one 32-bit read where no lane's pair is split, else each texel
// alone. With kLowerOnly (bilinear), row1's alone.
template <bool kBilinear, bool kLowerOnly>
LANE_INLINE void GatherFromRows(Block& k, const uint8_t* texels, ptrdiff_t row0, ptrdiff_t row1, int n, int texWidth) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i tx0 = LoadLanes(k.tx0, n);
    const int* base = reinterpret_cast<const int*>(texels);
    const __m256i rows[2] = {_mm256_set1_epi32(int(row0)), _mm256_set1_epi32(int(row1))};
    __m256i t[4][2] = {};  // [t00, t10, t01, t11][half]
    bool pairs = false;
    __m256i tx1 = tx0;
    if constexpr (kBilinear) {
        tx1 = LoadLanes(k.tx1, n);
        pairs = PairsAdjacent(tx0, tx1, n);
    }
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    constexpr int firstRow = kBilinear && kLowerOnly ? 1 : 0;
    if (kBilinear && pairs && PickBilinear(k, texels, row0, row1, firstRow, n, texWidth, tx0, _mm256_set1_epi16(-1))) {
        return;
    }
    for (int half = 0; half < (n > 8 ? 2 : 1); ++half) {
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - 8 * half), lanes);
        const __m256i columns0 = _mm256_slli_epi32(Widen(tx0, half), 1);
        if (!kBilinear) {
            t[0][half] = GatherTexels(texels, _mm256_add_epi32(rows[0], columns0), mask);
        } else if (pairs) {
            for (int r = firstRow; r < 2; ++r) {
                const __m256i pair =
                    _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, _mm256_add_epi32(rows[r], columns0), mask, 1);
                t[2 * r][half] = _mm256_and_si256(pair, low);
                t[2 * r + 1][half] = _mm256_srli_epi32(pair, 16);
            }
        } else {
            const __m256i columns1 = _mm256_slli_epi32(Widen(tx1, half), 1);
            for (int r = firstRow; r < 2; ++r) {
                t[2 * r][half] = GatherTexels(texels, _mm256_add_epi32(rows[r], columns0), mask);
                t[2 * r + 1][half] = GatherTexels(texels, _mm256_add_epi32(rows[r], columns1), mask);
            }
        }
    }
    LaneArray* out[4] = {&k.t00, &k.t10, &k.t01, &k.t11};
    for (int i = 2 * firstRow; i < (kBilinear ? 4 : 1); ++i) {
        Avx2Lanes::OfRegister(_mm256_permute4x64_epi64(_mm256_packus_epi32(t[i][0], t[i][1]), 0xD8)).Store(out[i]->v);
    }
}

// The AVX2 build: blocks of more than eight pixels in one pass of sixteen lanes, shorter ones in
// eight; texels gathered.
struct Avx2Loops {
    using Short = Sse2Lanes;
    using Long = Avx2Lanes;
    static constexpr bool kGathers = true;
    static constexpr const char* kName = "AVX2";

    // Point or bilinear texels of the first n lanes by gathering, lane by lane where no pair read
    // serves. False (nothing read) where the texture is too large for 32-bit offsets, or where
    // reading lane by lane costs less: four reads a lane, and pairs for eight lanes or fewer.
    template <bool kBilinear>
    LANE_INLINE static bool Gather(Block& k, const uint8_t* texels, ptrdiff_t texPitch, int n, int texWidth) {
        if (texPitch >= 65536) return false;
        if constexpr (kBilinear) {
            return n > 8 && GatherBilinear(k, texels, texPitch, n, texWidth);
        } else {
            const __m256i pitch = _mm256_set1_epi32(int(texPitch));
            const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
            __m256i t[2] = {};  // by half
            const __m256i tx0 = LoadLanes(k.tx0, n), ty0 = LoadLanes(k.ty0, n);
            for (int half = 0; half < (n > 8 ? 2 : 1); ++half) {
                const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - 8 * half), lanes);
                const __m256i offset =
                    _mm256_add_epi32(_mm256_mullo_epi32(Widen(ty0, half), pitch), _mm256_slli_epi32(Widen(tx0, half), 1));
                t[half] = GatherTexels(texels, offset, mask);
            }
            Avx2Lanes::OfRegister(_mm256_permute4x64_epi64(_mm256_packus_epi32(t[0], t[1]), 0xD8)).Store(k.t00.v);
            return true;
        }
    }
    // StepColour of the ColourFixed ends of four planes (each Plane::At at xa and xb on row y) at
    // once, in four double lanes, with the very operations of the plane-at-a-time path.
    LANE_INLINE static void ColourSteps(const Plane& p0, const Plane& p1, const Plane& p2, const Plane& p3, double xa,
                                        double xb, double y, double perStep, Stepper32 (&out)[4]) {
        const __m256d base = _mm256_setr_pd(p0.base, p1.base, p2.base, p3.base);
        const __m256d dx = _mm256_setr_pd(p0.dx, p1.dx, p2.dx, p3.dx);
        const __m256d down = _mm256_mul_pd(_mm256_setr_pd(p0.dy, p1.dy, p2.dy, p3.dy), _mm256_set1_pd(y));
        const auto fixed = [&](double x) LANE_INLINE_LAMBDA {
            const __m256d v = _mm256_add_pd(_mm256_add_pd(base, _mm256_mul_pd(dx, _mm256_set1_pd(x))), down);
            // max(v, 0) takes 0 for NaN, as Clamp does.
            const __m256d held = _mm256_min_pd(_mm256_max_pd(v, _mm256_setzero_pd()), _mm256_set1_pd(255.0));
            return _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(held, _mm256_set1_pd(65536.0)), _mm256_set1_pd(32768.0)));
        };
        const __m128i start = fixed(xa), end = fixed(xb);
        // The ends differ by less than 2^24, so the difference is exact in 32 bits and in a double.
        const __m256d step = _mm256_mul_pd(_mm256_cvtepi32_pd(_mm_sub_epi32(end, start)), _mm256_set1_pd(perStep));
        // step + (step >= 0 ? 0.5 : -0.5), by the step's sign bit (a step of -0 would round to 0 either way).
        const __m256d half = _mm256_or_pd(_mm256_and_pd(step, _mm256_set1_pd(-0.0)), _mm256_set1_pd(0.5));
        const __m128i steps = _mm256_cvttpd_epi32(_mm256_add_pd(step, half));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&out[0]), _mm_unpacklo_epi32(start, steps));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&out[2]), _mm_unpackhi_epi32(start, steps));
    }
    // As Gather, where every lane takes texel rows row0 and row1 (byte offsets from `texels`); with
    // lowerOnly (bilinear), row1's texels alone.
    template <bool kBilinear>
    LANE_INLINE static bool GatherRows(Block& k, const uint8_t* texels, ptrdiff_t texPitch, ptrdiff_t row0, ptrdiff_t row1,
                                       int n, int texWidth, bool lowerOnly) {
        if (texPitch >= 65536) return false;
        if (kBilinear && lowerOnly) {
            GatherFromRows<kBilinear, true>(k, texels, row0, row1, n, texWidth);
        } else {
            GatherFromRows<kBilinear, false>(k, texels, row0, row1, n, texWidth);
        }
        return true;
    }
};

}  // namespace
}  // namespace raster::detail
