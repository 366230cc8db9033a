#pragma once
// Eight 16-bit lanes in an SSE2 register: the lane operations that want SSE2's own instructions
// (the others come from VectorLanes in pixel_lanes.h). The AVX2 spans include this file too: their
// blocks of eight pixels or fewer take these operations in their VEX forms.
//
// Private to the span files; everything is in an unnamed namespace, so each build of the spans
// keeps its own copy, compiled for its own instruction set.

#include <emmintrin.h>

#include <cstdint>

#include "platform/graphics/raster/pixel_lanes.h"
#include "platform/graphics/raster/span_setup.h"

namespace raster::detail {
namespace {

struct Sse2Lanes : VectorLanes<Sse2Lanes, Uint16x8, Int16x8> {
    using Int32 = Int32Lanes<Int32x4, Uint32x4>;

    LANE_INLINE __m128i Register() const { return __m128i(v); }
    LANE_INLINE static Sse2Lanes OfRegister(__m128i x) { return Of(Vector(x)); }

    // start + i * step, i = 0..7, modulo 2^32: (0, s, 2s, 3s) from shifted copies, as SSE2 has no
    // 32-bit multiply.
    LANE_INLINE static Int32 Ramp32(uint32_t start, uint32_t step) {
        const __m128i steps = _mm_set1_epi32(int(step));
        const __m128i ramp = _mm_add_epi32(_mm_add_epi32(_mm_slli_si128(steps, 4), _mm_slli_si128(steps, 8)),
                                           _mm_slli_si128(steps, 12));
        return {Int32x4(_mm_add_epi32(_mm_set1_epi32(int(start)), ramp)),
                Int32x4(_mm_add_epi32(_mm_set1_epi32(int(start + 4 * step)), ramp))};
    }
    // Lanes of 32-bit values that fit a signed 16-bit lane.
    LANE_INLINE static Sse2Lanes Pack(const Int32& a) { return OfRegister(_mm_packs_epi32(__m128i(a.lo), __m128i(a.hi))); }

    // The high half of the unsigned 32-bit product.
    LANE_INLINE friend Sse2Lanes MulHigh(Sse2Lanes a, Sse2Lanes b) { return OfRegister(_mm_mulhi_epu16(a.Register(), b.Register())); }
    // mask ? a : b, lane by lane.
    LANE_INLINE friend Sse2Lanes Select(Sse2Lanes mask, Sse2Lanes a, Sse2Lanes b) { return Of((mask.v & a.v) | (~mask.v & b.v)); }
    LANE_INLINE friend bool Any(Sse2Lanes mask) { return _mm_movemask_epi8(mask.Register()) != 0; }

    // ColourFixed of a plane at both ends of a span (x of its first and last pixel), both at once with
    // the very operations of Plane::At, Clamp and ColourFixed.
    LANE_INLINE static void ColourEnds(const Plane& p, double xa, double xb, double y, int32_t& start, int32_t& end) {
        const __m128d ends = _mm_set_pd(xb, xa);
        const __m128d v = _mm_add_pd(_mm_add_pd(_mm_set1_pd(p.base), _mm_mul_pd(_mm_set1_pd(p.dx), ends)), _mm_set1_pd(p.dy * y));
        // max(v, 0) takes 0 for NaN, as Clamp does.
        const __m128d held = _mm_min_pd(_mm_max_pd(v, _mm_setzero_pd()), _mm_set1_pd(255.0));
        const __m128i fixed = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(held, _mm_set1_pd(65536.0)), _mm_set1_pd(32768.0)));
        start = _mm_cvtsi128_si32(fixed);
        end = _mm_cvtsi128_si32(_mm_srli_si128(fixed, 4));
    }
};

// The SSE2 build: eight lanes at a time for every block, texels read lane by lane.
struct Sse2Loops {
    using Short = Sse2Lanes;  // blocks of up to eight pixels
    using Long = Sse2Lanes;   // longer blocks
    static constexpr bool kGathers = false;
    static constexpr const char* kName = "SSE2";
};

}  // namespace
}  // namespace raster::detail
