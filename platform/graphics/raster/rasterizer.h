#pragma once
// The software rasterizer: the contract between the graphics device (which transforms, lights,
// culls by nothing and clips against the near plane) and the pixel loops (which clip to a
// rectangle, test depth, sample, blend, dither and write 16-bit pixels).
//
// Everything here draws into caller-owned buffers. A primitive is clipped once, against the clip
// rectangle, before any pixel loop runs, so the inner loops carry no bounds checks. Vertices may
// lie far outside the target (after near-plane clipping, up to about +-1e6 pixels).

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

// The pixel loops run the processor's AVX2 instructions where it has them, SSE2 otherwise; the
// pictures are the same. True keeps every later draw, on any thread, to the x86-64 baseline, so that
// tests and measurements can compare both.
void UseBaselineLoops(bool baseline);

// One recorded draw for DrawCommandsInRows: a triangle list (as DrawTriangles, `rect` its clip) or
// a clear (as Clear). Everything it points at (vertices, indices, the state's texture) must stay
// valid until it has been drawn.
struct DrawCommand {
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
};

// Runs `commands` in order, touching only rows y0 <= y < y1 of the target. Because of the fill rule,
// drawing the same commands over adjacent row bands gives exactly the picture of one full draw, so
// bands may be drawn on different threads at once.
void DrawCommandsInRows(const Target& target, const DrawCommand* commands, int count, int y0, int y1);

}  // namespace raster
