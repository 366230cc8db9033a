// The span functions for the x86-64 baseline: every block in SSE2 lanes of eight.

#include "platform/graphics/raster/lanes_sse2.h"
#include "platform/graphics/raster/spans.inl"

namespace raster::detail {

const SpanTable& Sse2Spans() {
    static constexpr SpanTable kTable = MakeSpanTable<Sse2Loops>();
    return kTable;
}

}  // namespace raster::detail
