#pragma once
// Eight 16-bit lanes in the compiler's generic vectors, which it lowers to whatever the processor
// has, or to plain scalar code: the lane operations of lanes_sse2.h without any instruction set's
// intrinsics, for processors without SSE2 (or a build that asks for them). Each computes exactly the
// values of its SSE2 twin, so the pictures are the same.
//
// Private to spans_portable.cpp; everything is in an unnamed namespace.

#include <cstdint>

#include "platform/graphics/raster/pixel_lanes.h"
#include "platform/graphics/raster/span_setup.h"

namespace raster::detail {
namespace {

struct PortableLanes : VectorLanes<PortableLanes, Uint16x8, Int16x8> {
    using Int32 = Int32Lanes<Int32x4, Uint32x4>;

    LANE_INLINE static Int32 Ramp32(uint32_t start, uint32_t step) {
        const Uint32x4 index = {0, 1, 2, 3};
        return {Int32x4(start + index * step), Int32x4(start + 4 * step + index * step)};
    }
    // Lanes of 32-bit values that fit a signed 16-bit lane (saturated, as SSE2 packs them).
    LANE_INLINE static PortableLanes Pack(const Int32& a) {
        const auto saturate = [](int32_t x) { return uint16_t(x < -32768 ? -32768 : x > 32767 ? 32767 : x); };
        Vector out;
        for (int i = 0; i < 4; ++i) {
            out[i] = saturate(a.lo[i]);
            out[i + 4] = saturate(a.hi[i]);
        }
        return Of(out);
    }

    LANE_INLINE friend PortableLanes MulHigh(PortableLanes a, PortableLanes b) {
        Vector out;
        for (int i = 0; i < kCount; ++i) out[i] = uint16_t((uint32_t(a.v[i]) * b.v[i]) >> 16);
        return Of(out);
    }
    LANE_INLINE friend PortableLanes Select(PortableLanes mask, PortableLanes a, PortableLanes b) {
        return Of((mask.v & a.v) | (~mask.v & b.v));
    }
    LANE_INLINE friend bool Any(PortableLanes mask) {
        for (int i = 0; i < kCount; ++i) {
            if (mask.v[i]) return true;
        }
        return false;
    }

    LANE_INLINE static void ColourEnds(const Plane& p, double xa, double xb, double y, int32_t& start, int32_t& end) {
        start = ColourFixed(p.At(xa, y));
        end = ColourFixed(p.At(xb, y));
    }
};

// The portable build: eight lanes at a time, texels read lane by lane.
struct PortableLoops {
    using Short = PortableLanes;
    using Long = PortableLanes;
    static constexpr bool kGathers = false;
    static constexpr const char* kName = "portable";
};

}  // namespace
}  // namespace raster::detail
