/*
 * Sorts a triangle's corners by height and steps down one long edge and two short ones in
 * integers, giving each row a half-open pixel span. Cover passes the spans straight to a drawing
 * callback, while CoverRows records the first few and counts them all; both share one walker, so
 * they agree on the rows. ClipPolygon works on unsnapped double coordinates and cuts a polygon
 * against one side of a box.
 */
#include "platform/graphics/raster/coverage.h"

#include <algorithm>
#include <utility>

namespace raster::detail {
namespace {

// Division truncates toward zero, so a negative remainder takes one more off: -7 / 4 gives -1
// remainder -3, hence -2.
int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    const int64_t q = a / b;
    return q - ((a % b) < 0);
}

// Walks ceil(x of the edge at each row centre), exactly, from `top` to `bottom` (top.y < bottom.y).
struct EdgeWalk {
    int64_t x, error, denominator, stepX, stepError;

    void Start(FixedPoint top, FixedPoint bottom, int row) {
        const int64_t dy = bottom.y - top.y, dx = bottom.x - top.x;
        const int64_t numerator = top.x * dy + ((int64_t(row) << kSubBits) - top.y) * dx;
        denominator = dy << kSubBits;
        x = CeilDiv(numerator, denominator);
        error = x * denominator - numerator;  // 0 <= error < denominator
        const int64_t stepNumerator = dx << kSubBits;
        stepX = FloorDiv(stepNumerator, denominator);
        stepError = stepNumerator - stepX * denominator;
    }
    // Without a branch: a triangle's rows are few, and whether the error wraps follows no pattern.
    void Next() {
        // The error is how far x lies past the true edge, in units of 1 / denominator. An edge
        // moving one pixel right over three rows from column 0 has stepX 0 and takes a third each
        // row: the first step drops below 0, so x becomes 1 and the error two thirds.
        error -= stepError;
        const int64_t wrapped = error >> 63;  // all ones where the error went below 0
        x += stepX - wrapped;
        error += denominator & wrapped;
    }
};

}  // namespace

namespace {

// The rows of Cover, each handed to emit(row, left, right).
template <class Emit>
void WalkRows(FixedPoint p0, FixedPoint p1, FixedPoint p2, const Rect& clip, Emit&& emit) {
    if (p1.y < p0.y) std::swap(p0, p1);
    if (p2.y < p1.y) std::swap(p1, p2);
    if (p1.y < p0.y) std::swap(p0, p1);
    const int64_t cross = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    // A nonzero area also means p0.y < p2.y, so the long edge's denominator is positive.
    if (cross == 0) return;
    const bool longEdgeLeft = cross > 0;

    const int64_t top = std::max<int64_t>(CeilRow(p0.y), clip.y0);
    const int64_t middle = CeilRow(p1.y);
    const int64_t bottom = std::min<int64_t>(CeilRow(p2.y), clip.y1);
    if (top >= bottom) return;

    EdgeWalk longEdge, shortEdge;
    longEdge.Start(p0, p2, int(top));
    int row = int(top);
    for (int part = 0; part < 2; ++part) {
        const FixedPoint a = part == 0 ? p0 : p1, b = part == 0 ? p1 : p2;
        const int64_t end = part == 0 ? std::min(middle, bottom) : bottom;
        // Skips a flat or wholly clipped part; the long edge carries on unrestarted into the
        // second.
        if (row >= end || a.y == b.y) continue;
        shortEdge.Start(a, b, row);
        for (; row < end; ++row) {
            const int64_t left = std::max<int64_t>(longEdgeLeft ? longEdge.x : shortEdge.x, clip.x0);
            const int64_t right = std::min<int64_t>(longEdgeLeft ? shortEdge.x : longEdge.x, clip.x1);
            // Both ends are rounded up, so a centre exactly on the right edge is left to the
            // neighbour.
            if (left < right) emit(row, int(left), int(right));
            longEdge.Next();
            shortEdge.Next();
        }
    }
}

}  // namespace

void Cover(FixedPoint p0, FixedPoint p1, FixedPoint p2, const Rect& clip, const Setup& setup, SpanFn span) {
    WalkRows(p0, p1, p2, clip, [&](int row, int left, int right) { span(setup, row, left, right); });
}

int CoverRows(FixedPoint p0, FixedPoint p1, FixedPoint p2, const Rect& clip, RowSpan (&spans)[kMostCoveredRows]) {
    int count = 0;
    WalkRows(p0, p1, p2, clip, [&](int row, int left, int right) {
        if (count < kMostCoveredRows) spans[count] = RowSpan{row, left, right};
        ++count;
    });
    // May exceed kMostCoveredRows, in which case only that many spans were written.
    return count;
}

int ClipPolygon(const double (*in)[2], int count, double (*out)[2], int axis, double limit, double sign) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const double* a = in[i];
        const double* b = in[(i + 1) % count];
        const double da = sign * (a[axis] - limit), db = sign * (b[axis] - limit);
        if (da <= 0) {
            out[n][0] = a[0];
            out[n][1] = a[1];
            ++n;
        }
        // Strict signs: a corner exactly on the limit was already kept above and must not be added
        // twice.
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            const bool swap = a[0] > b[0] || (a[0] == b[0] && a[1] > b[1]);
            const double* p = swap ? b : a;
            const double* q = swap ? a : b;
            const double dp = swap ? db : da, dq = swap ? da : db;
            const double t = dp / (dp - dq);
            out[n][0] = p[0] + (q[0] - p[0]) * t;
            out[n][1] = p[1] + (q[1] - p[1]) * t;
            // Set outright, since the interpolation may round slightly off the limit.
            out[n][axis] = limit;
            ++n;
        }
    }
    return n;
}

}  // namespace raster::detail
