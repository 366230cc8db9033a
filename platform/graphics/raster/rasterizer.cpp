#include "platform/graphics/raster/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/graphics/raster/coverage.h"
#include "platform/graphics/raster/span_setup.h"

// The triangle set-up and the entry points: everything that runs once per draw or per triangle, in
// double precision. The pixels themselves are drawn by the span functions (spans.inl).

namespace raster {
using namespace detail;
namespace {

// 8-bit channels of a pixel, bits replicated, as 0x00RRGGBB.
constexpr uint32_t Expand(PixelFormat format, unsigned p) {
    unsigned r, g, b;
    if (format == PixelFormat::Rgb565) {
        const unsigned r5 = (p >> 11) & 31, g6 = (p >> 5) & 63, b5 = p & 31;
        r = (r5 << 3) | (r5 >> 2);
        g = (g6 << 2) | (g6 >> 4);
        b = (b5 << 3) | (b5 >> 2);
    } else {
        const unsigned r5 = (p >> 10) & 31, g5 = (p >> 5) & 31, b5 = p & 31;
        r = (r5 << 3) | (r5 >> 2);
        g = (g5 << 3) | (g5 >> 2);
        b = (b5 << 3) | (b5 >> 2);
    }
    return (r << 16) | (g << 8) | b;
}

// ---------------------------------------------------------------------------------------------
// Triangle set-up.

struct DrawContext {
    Setup setup;
    const State* state = nullptr;
    bool textured = false;
    Rect clip{};
    Rect guard{};  // the box far corners are cut to: the clip rectangle, or a command's whole one
    float above = 0, below = 0;  // a pixel above and below the clip rectangle (TakeCorners' first test)
    const SpanFn* spans = nullptr;  // the span functions of the build this processor runs
    const RectFn* rects = nullptr;  // and its rectangle functions, at the same indices
    int spanIndex = -1;  // the index SetUpPlanes picked for the current triangle, or -1 for flatSpan
    int spanBase = 0;  // SpanIndex of the draw's state without the texture mode
    SpanFn flatSpan = nullptr;  // for triangles of one colour, where the draw allows it
};

inline double Channel(uint32_t argb, int shift) { return double((argb >> shift) & 0xFF); }

// What every plane of a triangle shares: its first corner, its edges from there, and 1 / its doubled
// signed area. A value of its own, so that the planes written into the set-up record cannot be taken
// to change the corners and each plane does not work the edges out again.
struct PlaneBasis {
    double x0, y0, ex1, ey1, ex2, ey2, inverse;
    PlaneBasis(const double (&x)[3], const double (&y)[3], double inverseArea)
        : x0(x[0]), y0(y[0]), ex1(x[1] - x[0]), ey1(y[1] - y[0]), ex2(x[2] - x[0]), ey2(y[2] - y[0]),
          inverse(inverseArea) {}
};

using Double2 = double __attribute__((vector_size(16)));
using Int2 = int32_t __attribute__((vector_size(8)));
using Long2 = int64_t __attribute__((vector_size(16)));
constexpr int64_t kSign = INT64_MIN;  // a double's sign bit

// Two floats side by side (a vertex's x and y, or u and v) as doubles.
inline Double2 PairAt(const float* first) {
#if defined(__SSE2__)
    return Double2(_mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first)))));
#else
    return Double2{first[0], first[1]};
#endif
}

// Two planes at once, each lane the very operations of the one-plane form, from their values at
// the three corners (first plane in lane 0).
void MakePlanes(const PlaneBasis& b, Double2 a0, Double2 a1, Double2 a2, Plane& first, Plane& second) {
    const Double2 da1 = a1 - a0, da2 = a2 - a0;
    const Double2 dx = (da1 * b.ey2 - da2 * b.ey1) * b.inverse;
    const Double2 dy = (da2 * b.ex1 - da1 * b.ex2) * b.inverse;
    const Double2 base = a0 - dx * b.x0 - dy * b.y0;
    first = Plane{base[0], dx[0], dy[0]};
    second = Plane{base[1], dx[1], dy[1]};
}

// A triangle's corners: as given, and snapped where all lie within the guard band.
struct Corners {
    const Vertex* v[3];
    double x[3], y[3];
    FixedPoint fixed[3];
    bool inGuard = true;
    double det = 0;  // doubled signed area, positive clockwise on the screen
    int64_t rows = 0;  // with inGuard: the rows whose pixel centres cross the corners' box
};

// Reads and snaps the corners. False where the triangle draws nothing: a corner not finite, nothing
// inside the clip rectangle, no area, or culled; `c` is complete only where it returns true.
bool TakeCorners(const DrawContext& context, const Vertex& v0, const Vertex& v1, const Vertex& v2, Corners& c) {
    // Wholly above or below the clip rectangle by more than a pixel (as most triangles of other row
    // blocks are): rejected before any snapping. A NaN fails both tests and is caught below.
    const float above = context.above, below = context.below;
    if ((v0.y < above && v1.y < above && v2.y < above) || (v0.y > below && v1.y > below && v2.y > below)) return false;
    c.v[0] = &v0;
    c.v[1] = &v1;
    c.v[2] = &v2;
    double* const x = c.x;
    double* const y = c.y;
    // Each corner as one (x, y) pair, tested and snapped in both lanes at once: every triangle read
    // comes here, half of them only to be culled.
    const Double2 p[3] = {PairAt(&v0.x), PairAt(&v1.x), PairAt(&v2.x)};
    // x - x is 0 for a finite x and NaN for an infinite or NaN one, and a NaN stays in the sum.
    const Double2 spread = (p[0] - p[0]) + (p[1] - p[1]) + (p[2] - p[2]);
    if (!(spread[0] == 0 && spread[1] == 0)) return false;
    const auto magnitude = [](Double2 v) { return Double2{std::fabs(v[0]), std::fabs(v[1])}; };
    const auto larger = [](Double2 a, Double2 b) { return a > b ? a : b; };
    const Double2 farthest = larger(larger(magnitude(p[0]), magnitude(p[1])), magnitude(p[2]));
    c.inGuard = farthest[0] <= kGuard && farthest[1] <= kGuard;
    const State& state = *context.state;
    if (c.inGuard) {
        FixedPoint* const fixed = c.fixed;
        Int2 snapped[3];
        for (int i = 0; i < 3; ++i) {
            // SnapOne in both lanes: within the guard band a snapped value fits 32 bits, where
            // truncating to them is the same as to 64. The half takes the value's sign: -0.0 takes
            // -0.5 where SnapOne adds 0.5, and both truncate to 0.
            const Double2 scaled = p[i] * kSubScale;
            const Double2 half = Double2(((Long2)scaled & Long2{kSign, kSign}) | (Long2)Double2{0.5, 0.5});
            snapped[i] = __builtin_convertvector(scaled + half, Int2);
            fixed[i] = FixedPoint{snapped[i][0], snapped[i][1]};
        }
        // Culled or of no area first: a model turns half its triangles away.
        const int64_t cross =
            (fixed[1].x - fixed[0].x) * (fixed[2].y - fixed[0].y) - (fixed[1].y - fixed[0].y) * (fixed[2].x - fixed[0].x);
        if (cross == 0) return false;
        // y grows downwards: a positive cross product runs clockwise on the screen.
        if (cross < 0 && state.cull == Cull::CounterClockwise) return false;
        // Nothing of the triangle inside the clip rectangle (as for most triangles of another band):
        // no set-up at all.
        const Rect& r = context.clip;
        const auto [minX, maxX] = std::minmax({fixed[0].x, fixed[1].x, fixed[2].x});
        const auto [minY, maxY] = std::minmax({fixed[0].y, fixed[1].y, fixed[2].y});
        const int64_t top = CeilRow(minY), bottom = CeilRow(maxY), left = CeilRow(minX), right = CeilRow(maxX);
        if (top >= r.y1 || bottom <= r.y0 || left >= r.x1 || right <= r.x0) return false;
        // No pixel centre inside the corners' box (a speck, or a sliver between two rows or
        // columns): the fill rule gives it no pixel, so it needs no planes.
        if (top >= bottom || left >= right) return false;
        c.rows = bottom - top;
        c.det = double(cross) / (kSubScale * kSubScale);
        for (int i = 0; i < 3; ++i) {
            const Double2 back = __builtin_convertvector(snapped[i], Double2) / kSubScale;
            x[i] = back[0];
            y[i] = back[1];
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            x[i] = p[i][0];
            y[i] = p[i][1];
        }
        c.det = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
        if (!(c.det != 0) || !std::isfinite(c.det)) return false;
        if (c.det < 0 && state.cull == Cull::CounterClockwise) return false;
    }
    return true;
}

// Perspective needs a positive 1/w everywhere; without one the triangle maps affinely.
void TextureValues(const Corners& c, double (&q)[3], double (&u)[3], double (&w)[3]) {
    bool perspective = true;
    for (int i = 0; i < 3; ++i) {
        q[i] = c.v[i]->rhw;
        perspective = perspective && q[i] > 0 && q[i] < HUGE_VAL;  // a NaN fails both
        // u and v side by side, each kept where finite (x - x is 0) and else 0.
        const Double2 uv = PairAt(&c.v[i]->u);
        const Double2 kept = Double2((Long2)uv & (uv - uv == 0.0));
        u[i] = kept[0];
        w[i] = kept[1];
    }
    if (!perspective) q[0] = q[1] = q[2] = 1.0;
}

// The filter of a textured triangle: minification where one pixel covers more than one texel on
// average over the triangle.
TexMode PickFilter(const Setup& s, const State& state, const Corners& c, const double (&u)[3], const double (&w)[3]) {
    const double texelArea =
        std::fabs(((u[1] - u[0]) * (w[2] - w[0]) - (u[2] - u[0]) * (w[1] - w[0])) * double(s.texWidth) * double(s.texHeight));
    const bool minified = texelArea > std::fabs(c.det);
    const Filter filter = minified ? state.minFilter : state.magFilter;
    return filter == Filter::Bilinear ? TexMode::Bilinear : TexMode::Point;
}

// Builds the planes of every interpolated value into context.setup and picks the span function.
SpanFn SetUpPlanes(DrawContext& context, const Corners& c) {
    const State& state = *context.state;
    const Vertex& v0 = *c.v[0];
    const Vertex& v1 = *c.v[1];
    const Vertex& v2 = *c.v[2];
    const PlaneBasis basis(c.x, c.y, 1.0 / c.det);
    Setup& s = context.setup;
    TexMode tex = TexMode::None;
    // The planes in pairs: (q, u/w) and (v/w, z), (red, green) and (blue, alpha). A plane the draw
    // does not use is worked out from zeros and not kept.
    const bool depth = state.depthTest || state.depthWrite;
    const auto depthAt = [depth](const Vertex& v) { return depth && std::isfinite(v.z) ? double(v.z) : 0.0; };
    if (context.textured) {
        double q[3], u[3], w[3];
        TextureValues(c, q, u, w);
        MakePlanes(basis, Double2{q[0], u[0] * q[0]}, Double2{q[1], u[1] * q[1]}, Double2{q[2], u[2] * q[2]}, s.q, s.uq);
        Plane z;
        MakePlanes(basis, Double2{w[0] * q[0], depthAt(v0)}, Double2{w[1] * q[1], depthAt(v1)},
                   Double2{w[2] * q[2], depthAt(v2)}, s.vq, z);
        if (depth) s.z = z;
        tex = PickFilter(s, state, c, u, w);
    } else if (depth) {
        Plane unused;
        MakePlanes(basis, Double2{depthAt(v0), 0.0}, Double2{depthAt(v1), 0.0}, Double2{depthAt(v2), 0.0}, s.z, unused);
    }
    context.spanIndex = context.spanBase + SpanIndex(tex, Address::Wrap, false, Blend::Opaque, DepthMode::None);
    SpanFn span = context.spans[context.spanIndex];

    const bool diffuseColour = !context.textured || state.colour != ColourSource::Texture;
    const bool diffuseAlpha = state.alpha == AlphaSource::Diffuse;
    if (diffuseColour || diffuseAlpha) {
        const auto channels = [](const Vertex& v, int first, int second) {
            return Double2{Channel(v.diffuse, first), Channel(v.diffuse, second)};
        };
        Plane red, green, blue, alpha;
        MakePlanes(basis, channels(v0, 16, 8), channels(v1, 16, 8), channels(v2, 16, 8), red, green);
        MakePlanes(basis, channels(v0, 0, 24), channels(v1, 0, 24), channels(v2, 0, 24), blue, alpha);
        if (diffuseColour) {
            s.red = red;
            s.green = green;
            s.blue = blue;
        }
        if (diffuseAlpha) s.alpha = alpha;
    }
    if (!diffuseColour) s.red = s.green = s.blue = Plane{255.0, 0.0, 0.0};
    if (!diffuseAlpha) s.alpha = Plane{255.0, 0.0, 0.0};

    // A triangle of one colour and alpha needs no per-pixel colour at all.
    const auto flat = [](const Plane& p) { return p.dx == 0 && p.dy == 0; };
    if (context.flatSpan && flat(s.red) && flat(s.green) && flat(s.blue) && flat(s.alpha)) {
        span = context.flatSpan;
        context.spanIndex = -1;
    }
    return span;
}

void DrawTriangle(DrawContext& context, const Vertex& v0, const Vertex& v1, const Vertex& v2) {
    Corners c;
    if (!TakeCorners(context, v0, v1, v2, c)) return;
    const Setup& s = context.setup;
    const Rect& clip = context.clip;
    if (c.inGuard && c.rows <= kMostCoveredRows) {
        // A small triangle (a far model's, a shard): its rows first, and its planes only where some
        // pixel centre lies inside, as in many a small triangle none does.
        RowSpan spans[kMostCoveredRows];
        const int count = std::min(CoverRows(c.fixed[0], c.fixed[1], c.fixed[2], clip, spans), kMostCoveredRows);
        if (count == 0) return;
        const SpanFn span = SetUpPlanes(context, c);
        for (int i = 0; i < count; ++i) span(s, spans[i].row, spans[i].left, spans[i].right);
        return;
    }
    const SpanFn span = SetUpPlanes(context, c);
    if (c.inGuard) {
        Cover(c.fixed[0], c.fixed[1], c.fixed[2], clip, s, span);
        return;
    }
    // Far corners: cut the triangle to a box one pixel outside the guard rectangle (so the cut edges
    // never decide a pixel), then cover the pieces; the planes still come from the whole triangle.
    // The guard rectangle holds the clip rectangle and does not depend on the rows drawn, so every
    // row band cuts alike and bands meet as the whole draw would.
    const Rect& guard = context.guard;
    double polygon[2][9][2];
    for (int i = 0; i < 3; ++i) {
        polygon[0][i][0] = c.x[i];
        polygon[0][i][1] = c.y[i];
    }
    int n = 3;
    n = ClipPolygon(polygon[0], n, polygon[1], 0, guard.x0 - 1.0, -1.0);
    n = ClipPolygon(polygon[1], n, polygon[0], 0, guard.x1 + 1.0, 1.0);
    n = ClipPolygon(polygon[0], n, polygon[1], 1, guard.y0 - 1.0, -1.0);
    n = ClipPolygon(polygon[1], n, polygon[0], 1, guard.y1 + 1.0, 1.0);
    if (n < 3) return;
    const FixedPoint first = Snap(polygon[0][0][0], polygon[0][0][1]);
    for (int i = 1; i + 1 < n; ++i) {
        Cover(first, Snap(polygon[0][i][0], polygon[0][i][1]), Snap(polygon[0][i + 1][0], polygon[0][i + 1][1]), clip,
              s, span);
    }
}

// Whether `actual` is what a plane predicts, to within rounding of the planes themselves.
inline bool OnPlane(const Plane& p, double x, double y, double actual) {
    const double predicted = p.At(x, y);
    return std::fabs(predicted - actual) <= 1e-6 * (1.0 + std::fabs(actual));
}

// Two triangles that split an axis-aligned rectangle along its diagonal, wound alike and with every
// value on one plane over both (a glyph, a flare, a screen picture's tile, a fade): drawn as one
// rectangle, one span per row where the triangles take two. The fill rule gives the rectangle the
// very pixels of its two triangles. False where the pair is not such a rectangle (nothing drawn);
// the caller then draws the triangles one by one.
bool DrawRectangle(DrawContext& context, const Vertex* vertices, const unsigned (&a)[3], const unsigned (&b)[3]) {
    // First the test a model's triangle fails at once: a half of such a rectangle has two corners
    // on one column and two on one row, as given.
    const Vertex &a0 = vertices[a[0]], &a1 = vertices[a[1]], &a2 = vertices[a[2]];
    if (!((a0.x == a1.x || a1.x == a2.x || a0.x == a2.x) && (a0.y == a1.y || a1.y == a2.y || a0.y == a2.y))) return false;
    // b shares an edge with a: exactly one of its corners is new.
    int extra = -1, shared = 0;
    for (int i = 0; i < 3; ++i) {
        if (b[i] == a[0] || b[i] == a[1] || b[i] == a[2]) {
            ++shared;
        } else {
            extra = i;
        }
    }
    if (shared != 2 || extra < 0 || a[0] == a[1] || a[1] == a[2] || a[0] == a[2]) return false;
    // Cheap first test, so that a model's pairs of triangles pay next to nothing: the corners as
    // given take no more than two x and two y values.
    const Vertex* given[4] = {&vertices[a[0]], &vertices[a[1]], &vertices[a[2]], &vertices[b[extra]]};
    const auto twoValues = [&given](float Vertex::*axis) {
        const float first = given[0]->*axis;
        const float* other = nullptr;
        for (int i = 1; i < 4; ++i) {
            const float& value = given[i]->*axis;
            if (value == first) continue;
            if (!other) {
                other = &value;
            } else if (value != *other) {
                return false;
            }
        }
        return true;
    };
    if (!twoValues(&Vertex::x) || !twoValues(&Vertex::y)) return false;
    Corners first, second;
    if (!TakeCorners(context, vertices[a[0]], vertices[a[1]], vertices[a[2]], first)) {
        // Culled or outside: so is the other half of a rectangle, but only a checked rectangle may
        // skip its second triangle.
        return false;
    }
    if (!first.inGuard) return false;
    if (!TakeCorners(context, vertices[b[0]], vertices[b[1]], vertices[b[2]], second) || !second.inGuard ||
        (first.det > 0) != (second.det > 0)) {
        return false;
    }
    // The four corners are the rectangle's: two columns and two rows, each corner once, and the
    // shared edge a diagonal (so the halves do not overlap).
    const FixedPoint e = second.fixed[extra];
    FixedPoint corners[4] = {first.fixed[0], first.fixed[1], first.fixed[2], e};
    const int64_t x0 = std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    const int64_t x1 = std::max({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    const int64_t y0 = std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    const int64_t y1 = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    bool seen[4] = {false, false, false, false};
    for (const FixedPoint& p : corners) {
        if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return false;
        const int at = (p.x == x1 ? 1 : 0) + (p.y == y1 ? 2 : 0);
        if (seen[at]) return false;
        seen[at] = true;
    }
    int opposite = 0;  // the corner of the first triangle that the second does not share
    while (a[opposite] == b[0] || a[opposite] == b[1] || a[opposite] == b[2]) ++opposite;
    if (first.fixed[opposite].x == e.x || first.fixed[opposite].y == e.y) return false;

    // Every value of the new corner lies on the first triangle's planes, and both halves pick the
    // same filter.
    const SpanFn span = SetUpPlanes(context, first);
    const Setup& s = context.setup;
    const State& state = *context.state;
    const Vertex& ev = *second.v[extra];
    const double ex = second.x[extra], ey = second.y[extra];
    if (context.textured) {
        double q[3], u[3], w[3], q2[3], u2[3], w2[3];
        TextureValues(first, q, u, w);
        TextureValues(second, q2, u2, w2);
        // Both halves perspective, or both affine.
        if ((q[0] == 1.0 && q[1] == 1.0 && q[2] == 1.0) != (q2[0] == 1.0 && q2[1] == 1.0 && q2[2] == 1.0)) return false;
        if (PickFilter(s, state, second, u2, w2) != PickFilter(s, state, first, u, w)) return false;
        if (!OnPlane(s.q, ex, ey, q2[extra]) || !OnPlane(s.uq, ex, ey, u2[extra] * q2[extra]) ||
            !OnPlane(s.vq, ex, ey, w2[extra] * q2[extra])) {
            return false;
        }
    }
    if ((state.depthTest || state.depthWrite) && !OnPlane(s.z, ex, ey, std::isfinite(ev.z) ? ev.z : 0.0)) return false;
    if ((!context.textured || state.colour != ColourSource::Texture) &&
        (!OnPlane(s.red, ex, ey, Channel(ev.diffuse, 16)) || !OnPlane(s.green, ex, ey, Channel(ev.diffuse, 8)) ||
         !OnPlane(s.blue, ex, ey, Channel(ev.diffuse, 0)))) {
        return false;
    }
    if (state.alpha == AlphaSource::Diffuse && !OnPlane(s.alpha, ex, ey, Channel(ev.diffuse, 24))) return false;

    // Rows and columns whose centres lie in [top, bottom) and [left, right): the top-left rule.
    const Rect& clip = context.clip;
    const int top = int(std::max<int64_t>(CeilRow(y0), clip.y0)), bottom = int(std::min<int64_t>(CeilRow(y1), clip.y1));
    const int left = int(std::max<int64_t>(CeilRow(x0), clip.x0)), right = int(std::min<int64_t>(CeilRow(x1), clip.x1));
    if (left < right && top < bottom) {
        if (context.spanIndex >= 0) {
            context.rects[context.spanIndex](s, top, bottom, left, right);
        } else {
            for (int row = top; row < bottom; ++row) span(s, row, left, right);
        }
    }
    return true;
}

bool TargetUsable(const Target& target) {
    return target.pixels && target.width > 0 && target.height > 0 && target.width <= kMaxTargetSide &&
           target.height <= kMaxTargetSide && target.pitch >= target.width * 2;
}

bool DepthUsable(const Target& target) { return target.depth && target.depthPitch >= target.width * 2; }

Rect Intersect(const Rect& a, const Target& target) {
    Rect r{std::max(a.x0, 0), std::max(a.y0, 0), std::min(a.x1, target.width), std::min(a.y1, target.height)};
    return r;
}

// DrawTriangles with far corners cut to `guard` (which holds `clip`) instead of `clip`.
void DrawTrianglesGuarded(const Target& target, const State& state, const Vertex* vertices, int vertexCount,
                          const uint16_t* indices, int indexCount, const Rect& clip, const Rect& guard) {
    if (!TargetUsable(target) || !vertices || !indices || vertexCount <= 0 || indexCount < 3) return;
    DrawContext context;
    context.state = &state;
    context.clip = Intersect(clip, target);
    context.above = float(context.clip.y0 - 1);
    context.below = float(context.clip.y1 + 1);
    if (context.clip.x0 >= context.clip.x1 || context.clip.y0 >= context.clip.y1) return;
    context.guard = Intersect(guard, target);
    context.setup.clipRight = context.clip.x1;

    Setup& s = context.setup;
    s.pixels = reinterpret_cast<uint8_t*>(target.pixels);
    s.pitch = target.pitch;
    s.channels = target.format == PixelFormat::Rgb565 ? kChannels565 : kChannels555;
    s.dither = state.dither;

    context.textured = state.texture && state.colour != ColourSource::Diffuse;
    if (context.textured) {
        const Texture& t = *state.texture;
        if (!t.texels || t.width <= 0 || t.height <= 0 || t.width > kMaxTextureSide || t.height > kMaxTextureSide ||
            t.pitch < t.width * 2) {
            return;
        }
        s.texels = reinterpret_cast<const uint8_t*>(t.texels);
        s.texPitch = t.pitch;
        s.texWidth = t.width;
        s.texHeight = t.height;
        s.colourKey = t.colourKey;
    }
    const bool key = context.textured && state.colourKey && state.texture->hasColourKey;

    DepthMode depth = DepthMode::None;
    if (DepthUsable(target)) {
        s.depth = reinterpret_cast<uint8_t*>(target.depth);
        s.depthPitch = target.depthPitch;
        if (state.depthTest) depth = state.depthWrite ? DepthMode::TestWrite : DepthMode::Test;
        else if (state.depthWrite) depth = DepthMode::Write;
    }
    context.spanBase = SpanIndex(TexMode::None, state.address, key, state.blend, depth);
    const SpanTable& table = ChosenSpans();
    context.spans = table.spans;
    context.rects = table.rects;
    if (!context.textured && depth == DepthMode::None) context.flatSpan = table.flat[int(target.format)][int(state.blend)];

    const int triangles = indexCount / 3;
    const unsigned limit = static_cast<unsigned>(vertexCount);
    for (int t = 0; t < triangles; ++t) {
        const unsigned a[3] = {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]};
        if (a[0] >= limit || a[1] >= limit || a[2] >= limit) continue;
        if (t + 1 < triangles) {
            const unsigned b[3] = {indices[3 * t + 3], indices[3 * t + 4], indices[3 * t + 5]};
            if (b[0] < limit && b[1] < limit && b[2] < limit && DrawRectangle(context, vertices, a, b)) {
                ++t;
                continue;
            }
        }
        DrawTriangle(context, vertices[a[0]], vertices[a[1]], vertices[a[2]]);
    }
}

}  // namespace

void DrawTriangles(const Target& target, const State& state, const Vertex* vertices, int vertexCount,
                   const uint16_t* indices, int indexCount, const Rect& clip) {
    DrawTrianglesGuarded(target, state, vertices, vertexCount, indices, indexCount, clip, clip);
}

void Clear(const Target& target, const Rect& rect, bool clearColour, uint32_t colour, bool clearDepth, float depth) {
    if (!TargetUsable(target)) return;
    const Rect r = Intersect(rect, target);
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return;
    if (clearColour) {
        const uint16_t pixel = PackColour(target.format, colour);
        for (int y = r.y0; y < r.y1; ++y) {
            uint16_t* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(target.pixels) + ptrdiff_t(y) * target.pitch);
            std::fill(row + r.x0, row + r.x1, pixel);
        }
    }
    if (clearDepth && DepthUsable(target)) {
        const uint16_t value = static_cast<uint16_t>(DepthFixed(depth) >> 16);
        for (int y = r.y0; y < r.y1; ++y) {
            uint16_t* row =
                reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(target.depth) + ptrdiff_t(y) * target.depthPitch);
            std::fill(row + r.x0, row + r.x1, value);
        }
    }
}

uint16_t PackColour(PixelFormat format, uint32_t argb) {
    const unsigned r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    if (format == PixelFormat::Rgb565) {
        return uint16_t((FloorDiv255(r * 31 + 127) << 11) | (FloorDiv255(g * 63 + 127) << 5) | FloorDiv255(b * 31 + 127));
    }
    return uint16_t((FloorDiv255(r * 31 + 127) << 10) | (FloorDiv255(g * 31 + 127) << 5) | FloorDiv255(b * 31 + 127));
}

uint32_t UnpackColour(PixelFormat format, uint16_t pixel) { return 0xFF000000u | Expand(format, pixel); }

const char* PixelLoopsName() { return ChosenSpans().name; }

void BoundRows(DrawCommand& command) {
    int top = command.rect.y0, bottom = command.rect.y1;
    if (command.kind == DrawCommand::Kind::Triangles && command.vertices && command.vertexCount > 0) {
        // A NaN after the first vertex drops out of the minimum and maximum: the rasterizer draws
        // no triangle with a corner that is not finite, so such a corner needs no rows. An
        // infinity, or a NaN first, leaves the bounds not finite and the command every row.
        float low = command.vertices[0].y, high = low;
        for (int i = 1; i < command.vertexCount; ++i) {
            const float y = command.vertices[i].y;
            low = y < low ? y : low;
            high = y > high ? y : high;
        }
        // Rows are pixel centres; a corner snaps by less than a pixel.
        if (std::isfinite(low) && std::isfinite(high)) {
            const double first = std::floor(double(low)) - 1, end = std::floor(double(high)) + 2;
            const int oldTop = top, oldBottom = bottom;
            top = int(std::clamp(first, double(oldTop), double(oldBottom)));
            bottom = int(std::clamp(end, double(oldTop), double(oldBottom)));
        }
    }
    command.reachTop = top;
    command.reachBottom = std::max(top, bottom);
}

void DrawCommandsInRows(const Target& target, const DrawCommand* commands, int count, int y0, int y1) {
    if (!commands) return;
    for (int i = 0; i < count; ++i) {
        const DrawCommand& c = commands[i];
        if (c.reachBottom <= y0 || c.reachTop >= y1) continue;
        Rect rect = c.rect;
        rect.y0 = std::max(rect.y0, y0);
        rect.y1 = std::min(rect.y1, y1);
        if (rect.y0 >= rect.y1) continue;
        if (c.kind == DrawCommand::Kind::Clear) {
            Clear(target, rect, c.clearColour, c.colour, c.clearDepth, c.depth);
        } else {
            DrawTrianglesGuarded(target, c.state, c.vertices, c.vertexCount, c.indices, c.indexCount, rect, c.rect);
        }
    }
}

}  // namespace raster
