// The pixel loops of a build without x86-64 lanes: the portable spans, always.

#include "platform/graphics/raster/span_setup.h"

namespace raster::detail {

const SpanTable& ChosenSpans() { return PortableSpans(); }

}  // namespace raster::detail
