/*
 * Gives the rasterizer tests something to draw on and something to draw. RasterCanvas owns 16-bit
 * colour and depth buffers and exposes them through `target`, which draw calls write to and the
 * read helpers look behind. Quad and TestTexture build input for the same calls, starting from the
 * state PlainState returns. Canvas and texture hand out raw pointers into their own vectors, so
 * they must outlive every draw that uses them.
 */
#pragma once
// A small colour and depth buffer for the rasterizer tests, with helpers that build screen quads.

#include <cstdint>
#include <vector>

#include "platform/graphics/raster/rasterizer.h"

struct RasterCanvas {
    int width, height;
    std::vector<uint16_t> pixels, depth;
    // Points into `pixels` and `depth`: resizing either would leave it dangling, and a copied
    // canvas would still draw into the original's buffers.
    raster::Target target;

    RasterCanvas(int w, int h, raster::PixelFormat format = raster::PixelFormat::Rgb565, bool withDepth = true)
        : width(w), height(h), pixels(size_t(w) * h), depth(size_t(w) * h, 0xFFFF) {
        target.pixels = pixels.data();
        target.width = w;
        target.height = h;
        // Pitches are in bytes, two per pixel: a 64-wide canvas has a pitch of 128.
        target.pitch = w * 2;
        target.format = format;
        if (withDepth) {
            target.depth = depth.data();
            target.depthPitch = w * 2;
        }
    }
    uint16_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
    uint16_t DepthAt(int x, int y) const { return depth[size_t(y) * width + x]; }
    // The mask drops the top byte, so results compare directly with 0xRRGGBB values.
    uint32_t Rgb(int x, int y) const { return raster::UnpackColour(target.format, At(x, y)) & 0xFFFFFF; }
    raster::Rect Full() const { return {0, 0, width, height}; }
    void Fill(uint32_t colour) { raster::Clear(target, Full(), true, colour, true, 1.0f); }
    int Count(uint16_t value) const {
        int n = 0;
        for (uint16_t p : pixels) n += p == value;
        return n;
    }
};

inline raster::Vertex MakeVertex(float x, float y, uint32_t diffuse = 0xFFFFFFFF, float u = 0, float v = 0,
                                 float z = 0.5f, float rhw = 1.0f) {
    return raster::Vertex{x, y, z, rhw, diffuse, 0, u, v};
}

// A state that draws plain diffuse colour with nothing else switched on.
inline raster::State PlainState() {
    raster::State s;
    s.colour = raster::ColourSource::Diffuse;
    s.depthTest = false;
    s.depthWrite = false;
    s.cull = raster::Cull::None;
    s.dither = false;
    return s;
}

// An axis-aligned quad (x0, y0)-(x1, y1) with texture corners (u0, v0)-(u1, v1), drawn clockwise.
struct Quad {
    raster::Vertex v[4];
    // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way, so
    // culling treats them alike.
    static constexpr uint16_t kIndices[6] = {0, 1, 2, 2, 3, 0};
    Quad(float x0, float y0, float x1, float y1, uint32_t diffuse = 0xFFFFFFFF, float u0 = 0, float v0 = 0,
         float u1 = 1, float v1 = 1, float z = 0.5f) {
        v[0] = MakeVertex(x0, y0, diffuse, u0, v0, z);
        v[1] = MakeVertex(x1, y0, diffuse, u1, v0, z);
        v[2] = MakeVertex(x1, y1, diffuse, u1, v1, z);
        v[3] = MakeVertex(x0, y1, diffuse, u0, v1, z);
    }
    void Draw(const raster::Target& target, const raster::State& state, const raster::Rect& clip) const {
        raster::DrawTriangles(target, state, v, 4, kIndices, 6, clip);
    }
};

// A texture whose texels live in the object.
struct TestTexture {
    std::vector<uint16_t> texels;
    raster::Texture texture;
    TestTexture(int w, int h, raster::PixelFormat format, const std::vector<uint32_t>& argb) : texels(size_t(w) * h) {
        // A short `argb` list repeats: with three colours, texel 4 takes colour 1. It must not be
        // empty, since the remainder divides by its size.
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = raster::PackColour(format, argb[i % argb.size()]);
        texture.texels = texels.data();
        texture.width = w;
        texture.height = h;
        texture.pitch = w * 2;
    }
    // `key` is a packed 16-bit texel, not ARGB, so callers pack it in the texture's format first.
    void SetKey(uint16_t key) {
        texture.hasColourKey = true;
        texture.colourKey = key;
    }
};
