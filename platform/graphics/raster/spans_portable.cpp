// The span functions in plain C++ lanes, for processors without SSE2 and for the tests that hold the
// other builds to the same pictures.

#include "platform/graphics/raster/lanes_portable.h"
#include "platform/graphics/raster/spans.inl"

namespace raster::detail {

const SpanTable& PortableSpans() {
    static constexpr SpanTable kTable = MakeSpanTable<PortableLoops>();
    return kTable;
}

}  // namespace raster::detail
