#pragma once
// Coverage: which pixels of each row a triangle covers. Corners are snapped to 1/256 pixel and the
// edges walked exactly in integers, so that triangles sharing an edge split its pixels between them
// with neither gap nor overlap (see the fill rule in rasterizer.h).

#include <cstdint>

#include "platform/graphics/raster/span_setup.h"

namespace raster::detail {

constexpr int kSubBits = 8;                  // corners snap to 1/256 pixel
constexpr double kSubScale = 1 << kSubBits;
constexpr double kGuard = 1 << 21;           // corners beyond +-2^21 pixels are clipped first

struct FixedPoint {
    int64_t x, y;  // 1/256 pixel
};

// To the nearest 1/256 pixel, halves away from zero; |x|, |y| within the guard band.
inline int64_t SnapOne(double v) {
    const double scaled = v * kSubScale;
    return static_cast<int64_t>(scaled + (scaled >= 0 ? 0.5 : -0.5));
}
inline FixedPoint Snap(double x, double y) { return {SnapOne(x), SnapOne(y)}; }

inline int64_t CeilDiv(int64_t a, int64_t b) {  // b > 0
    const int64_t q = a / b;
    return q + ((a % b) > 0);
}
// The first row or column whose pixel centre lies at or past a snapped coordinate: ceil(fixed / 256)
// as minus the floor (an arithmetic shift) of its negation, for snapped values far inside 64 bits.
inline int64_t CeilRow(int64_t fixed) { return -((-fixed) >> kSubBits); }

// Calls `span` for every row of the triangle inside `clip`, with the row's pixels [left, right):
// those whose centres lie inside, or exactly on a left or flat-top edge. The corners may come in
// either winding; a triangle of no area draws nothing.
void Cover(FixedPoint p0, FixedPoint p1, FixedPoint p2, const Rect& clip, const Setup& setup, SpanFn span);

// The rows Cover would draw, without drawing them: for a small triangle, whose planes are worth
// setting up only once some pixel centre is known to lie inside it. Writes the first
// kMostCoveredRows rows' spans (in Cover's order) and returns how many rows have pixels.
constexpr int kMostCoveredRows = 4;
struct RowSpan {
    int row, left, right;
};
int CoverRows(FixedPoint p0, FixedPoint p1, FixedPoint p2, const Rect& clip, RowSpan (&spans)[kMostCoveredRows]);

// Sutherland-Hodgman against one side of a box: keeps the part of the polygon `in` (`count` points)
// where sign * (coordinate - limit) <= 0, `axis` 0 for x, 1 for y, into `out` (room for count + 1);
// returns its point count. A cut edge's new point is computed from the same end whichever way the
// edge runs, so a neighbour that shares the edge gets the very same point.
int ClipPolygon(const double (*in)[2], int count, double (*out)[2], int axis, double limit, double sign);

}  // namespace raster::detail
