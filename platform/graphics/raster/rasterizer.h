#pragma once
// The software rasterizer: the contract between the graphics device (which transforms, lights,
// culls by nothing and clips against the near plane) and the pixel loops (which clip to a
// rectangle, test depth, sample, blend, dither and write 16-bit pixels).
//
// Everything here draws into caller-owned buffers. A primitive is clipped once, against the clip
// rectangle, before any pixel loop runs, so the inner loops carry no bounds checks. Vertices may
// lie far outside the target (after near-plane clipping, up to about +-1e6 pixels).
//
// How a triangle becomes pixels:
//  1. Set-up (rasterizer.cpp, once per triangle, in double precision): reject triangles with a
//     corner that is not finite, of no area, culled or wholly outside the clip rectangle; snap the
//     corners to 1/256 pixel; build a plane equation for every interpolated value (depth, 1/w, u/w,
//     v/w, the four colour channels); pick the span function for the draw's state and the
//     triangle's filter. Two triangles that split a rectangle along its diagonal are set up once and
//     drawn as the rectangle; where its texture runs with u on x alone and v on y alone (a flare, a
//     glyph), the texel columns of its rows are worked out once for all of them. Corners beyond +-2^21 pixels are first cut to a box just outside the
//     clip rectangle.
//  2. Coverage (coverage.cpp): exact integer edge walking on the snapped corners gives, per row, the
//     pixels [left, right) inside the clip rectangle. Centres are at integer coordinates; a pixel
//     whose centre lies exactly on a left or flat-top edge is inside, on a right or flat-bottom edge
//     outside. Both ends of a row are ceil(edge x), computed exactly, so triangles sharing an edge
//     split its pixels between them with neither gap nor overlap.
//  3. The span function (spans.inl): one per combination of texture mode, addressing, colour key,
//     blending and depth mode, so that its loop tests no state. It takes each value at both ends of
//     the row and steps it in fixed point between them, and draws the row in blocks of 16 pixels:
//     texture coordinates divided once per block, then every per-pixel step over the block's 16-bit
//     lanes at once (pixel_lanes.h): coverage and depth test, colour ramps, texel addresses and
//     reads, filtering and modulation, blending, reduction to 16 bits with the dither, and the
//     stores of the pixels that passed. An untextured span of one colour without depth work takes a
//     shorter path of blends alone.
//  4. The lanes (lanes_sse2.h, lanes_avx2.h, lanes_portable.h): the same block arithmetic is built
//     once per instruction set, SSE2 (the x86-64 baseline), AVX2 (sixteen lanes at once, picked at
//     run time where the processor has it) and plain C++ (other processors); all three give exactly
//     the same pixels.

#include <cstdint>

namespace raster {

enum class PixelFormat : uint8_t { Rgb565, Rgb555 };

// A 16-bit colour buffer with an optional 16-bit depth buffer of the same size.
struct Target {
    uint16_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;                 // bytes from one row to the next
    PixelFormat format = PixelFormat::Rgb565;
    uint16_t* depth = nullptr;     // nullptr: no depth buffer (depth test and write are skipped)
    int depthPitch = 0;            // bytes
};

// A 16-bit texture in the target's pixel format. Width and height need not be powers of two.
struct Texture {
    const uint16_t* texels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;                 // bytes
    bool hasColourKey = false;
    uint16_t colourKey = 0;        // texel value that is never drawn when State::colourKey is on
};

// The pre-transformed vertex layout (32 bytes): screen x, y in pixels with pixel centres at
// integers, z depth 0..1, rhw = 1/w, diffuse and specular 0xAARRGGBB, texture u, v.
struct Vertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    uint32_t specular;             // carried, never used: specular stays off
    float u, v;
};
static_assert(sizeof(Vertex) == 32, "pre-transformed vertices are 32 bytes");

enum class ColourSource : uint8_t {
    Modulate,   // texture x diffuse
    Texture,    // texture alone
    Diffuse,    // diffuse alone (no texture, stage disabled, or select-argument-2)
};
enum class AlphaSource : uint8_t { Diffuse, One };
enum class Filter : uint8_t { Point, Bilinear };
enum class Address : uint8_t { Wrap, Clamp };
enum class Blend : uint8_t {
    Opaque,     // blending off: the colour replaces the pixel
    Add,        // ONE/ONE: added with saturation
    AlphaMix,   // SRCALPHA/INVSRCALPHA: mixed by the source alpha
};
enum class Cull : uint8_t { None, CounterClockwise };

// The state one draw runs with. The device derives it from its render and texture-stage states.
struct State {
    const Texture* texture = nullptr;   // nullptr with Modulate or Texture draws as Diffuse
    ColourSource colour = ColourSource::Modulate;
    AlphaSource alpha = AlphaSource::Diffuse;
    Filter minFilter = Filter::Point;   // used where a pixel covers more than one texel
    Filter magFilter = Filter::Point;
    Address address = Address::Wrap;
    bool colourKey = false;             // drop texels equal to the texture's colour key
    bool depthTest = true;              // LESSEQUAL against the depth buffer
    bool depthWrite = true;
    Blend blend = Blend::Opaque;
    Cull cull = Cull::CounterClockwise; // counter-clockwise on the screen is not drawn
    bool dither = true;                 // ordered 4x4 dither when reducing to 16 bits
};

struct Rect {
    int x0, y0, x1, y1;                 // pixels x0 <= x < x1, y0 <= y < y1
};

// Draws a triangle list: `indexCount / 3` triangles over `vertices` (`vertexCount` of them),
// inside `clip` (itself clipped to the target). An index at or past vertexCount skips its
// triangle. Top-left fill rule: triangles sharing an edge cover each pixel exactly once, and so do
// draws split across adjacent clip rectangles.
void DrawTriangles(const Target& target, const State& state, const Vertex* vertices, int vertexCount,
                   const uint16_t* indices, int indexCount, const Rect& clip);

// Fills `rect` (clipped to the target) of the colour buffer with `colour` (0xAARRGGBB reduced to
// the target format, no dither) and/or of the depth buffer with `depth` (0..1).
void Clear(const Target& target, const Rect& rect, bool clearColour, uint32_t colour, bool clearDepth,
           float depth);

// Packs 8-bit channels into the target format (no dither) and back (bits replicated).
uint16_t PackColour(PixelFormat format, uint32_t argb);
uint32_t UnpackColour(PixelFormat format, uint16_t pixel);

// The instruction set the pixel loops run: "AVX2" where the processor has AVX2, BMI1 and BMI2, "SSE2"
// on other x86-64 processors, or "portable". QUORVIK_RASTER_NO_AVX2=1 in the environment keeps an
// x86-64 program to "SSE2", so that tests and measurements can compare both; the pictures are the
// same. Decided once, at the first draw.
const char* PixelLoopsName();

// One recorded draw for DrawCommandsInRows: a triangle list (as DrawTriangles, `rect` its clip) or
// a clear (as Clear). Everything it points at (vertices, indices, the state's texture) must stay
// valid until it has been drawn.
struct DrawCommand {
    static constexpr int kEveryRow = 1 << 30;
    enum class Kind : uint8_t { Triangles, Clear };
    Kind kind = Kind::Triangles;
    State state;
    const Vertex* vertices = nullptr;
    int vertexCount = 0;
    const uint16_t* indices = nullptr;
    int indexCount = 0;
    Rect rect = {0, 0, 0, 0};
    bool clearColour = false;
    uint32_t colour = 0;
    bool clearDepth = false;
    float depth = 1.0f;
    // The rows the draw can reach, reachTop <= y < reachBottom: rows outside are skipped without
    // reading the draw. Every row unless narrowed by BoundRows.
    int reachTop = -kEveryRow, reachBottom = kEveryRow;
};

// Narrows `command`'s reach to the rows its rectangle and (for triangles) its vertices span, with
// a row to spare either side. An infinite y leaves the rectangle's rows; a NaN y is left out where
// it can be (no triangle with a corner that is not finite is drawn), and leaves the rectangle's
// rows where it cannot (on the first vertex).
void BoundRows(DrawCommand& command);

// Runs `commands` in order, touching only rows y0 <= y < y1 of the target. Because of the fill rule,
// drawing the same commands over adjacent row bands gives exactly the picture of one full draw, so
// bands may be drawn on different threads at once. (A triangle with corners beyond the guard band is
// cut to its command's whole rectangle, never to the band, so that the cut is the same in every
// band.)
void DrawCommandsInRows(const Target& target, const DrawCommand* commands, int count, int y0, int y1);

}  // namespace raster
