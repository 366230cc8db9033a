// The span functions for processors with AVX2, BMI1 and BMI2: blocks of more than eight pixels in
// one pass of sixteen lanes, texels gathered. The compiler may use any of the three in this file's
// code, so ChosenSpans runs it only where the processor has all three.

// The standard library and the shared set-up come first and stay at the baseline: inline functions
// shared with the other files must never be taken from this one. Everything after the target switch
// below is private to this file (unnamed namespaces).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include <immintrin.h>

#include "platform/graphics/raster/span_setup.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2")
#endif

#include "platform/graphics/raster/lanes_avx2.h"
#include "platform/graphics/raster/spans.inl"

namespace raster::detail {
namespace {
constexpr SpanTable kAvx2Table = MakeSpanTable<Avx2Loops>();
}  // namespace
}  // namespace raster::detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace raster::detail {

const SpanTable& Avx2Spans() { return kAvx2Table; }

}  // namespace raster::detail
