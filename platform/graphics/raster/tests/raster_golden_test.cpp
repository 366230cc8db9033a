// Golden pictures of the rasterizer: each row of the table draws one 64 x 64 scene, compared exactly
// with platform/graphics/raster/tests/golden/<name>.png. Each row is a test of its own, so one can be
// run or re-recorded alone: QUORVIK_RECORD_GOLDEN=1 with --gtest_filter='Pictures/RasterGolden.*/dither'.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/graphics/raster/rasterizer.h"
#include "platform/graphics/raster/tests/raster_canvas.h"
#include "tests/support/golden_image.h"

using namespace raster;

namespace {

constexpr int kSize = 64;

// A 8 x 8 checker of two colours with a one-texel frame of a third, for filtering and perspective.
TestTexture Checker(int w, int h, PixelFormat format) {
    std::vector<uint32_t> texels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool frame = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            texels.push_back(frame ? 0x00F0C020 : ((x + y) & 1) ? 0x00204080 : 0x00E0E0E0);
        }
    }
    return TestTexture(w, h, format, texels);
}

void DrawFan(RasterCanvas& c) {
    // Eight triangles around a sub-pixel centre, every edge shared; one wound the other way is culled.
    const float cx = 31.3f, cy = 30.7f;
    const float ring[9][2] = {{4.2f, 3.6f}, {31.5f, 1.2f}, {60.8f, 5.1f}, {62.4f, 33.3f}, {58.6f, 61.7f},
                              {30.1f, 62.9f}, {2.7f, 59.4f}, {1.1f, 29.8f}, {4.2f, 3.6f}};
    const uint32_t colours[8] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                 0xFF00FFFF, 0xFFFF00FF, 0xFF808080, 0xFFFFFFFF};
    State s = PlainState();
    s.cull = Cull::CounterClockwise;
    for (int i = 0; i < 8; ++i) {
        const Vertex v[3] = {MakeVertex(cx, cy, colours[i]), MakeVertex(ring[i][0], ring[i][1], colours[i]),
                             MakeVertex(ring[i + 1][0], ring[i + 1][1], colours[i])};
        const uint16_t clockwise[3] = {0, 1, 2}, counter[3] = {0, 2, 1};
        DrawTriangles(c.target, s, v, 3, i == 5 ? counter : clockwise, 3, c.Full());
    }
}

void DrawFiltering(RasterCanvas& c) {
    // Quadrants: point wrap, point clamp (top); bilinear wrap, bilinear clamp (bottom); a 5 x 3
    // texture over texture coordinates -0.5 to 1.5.
    static TestTexture texture = Checker(5, 3, PixelFormat::Rgb565);
    State s = PlainState();
    s.colour = ColourSource::Texture;
    s.texture = &texture.texture;
    for (int q = 0; q < 4; ++q) {
        s.minFilter = s.magFilter = q < 2 ? Filter::Point : Filter::Bilinear;
        s.address = q % 2 ? Address::Clamp : Address::Wrap;
        const float x = float(q % 2 * 32), y = float(q / 2 * 32);
        Quad(x, y, x + 32, y + 32, 0xFFFFFFFF, -0.5f, -0.5f, 1.5f, 1.5f).Draw(c.target, s, c.Full());
    }
}

void DrawColourKey(RasterCanvas& c) {
    // A ring-shaped glyph with cyan holes, added over a grey ramp: point left, bilinear right.
    std::vector<uint32_t> texels;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int dx = 2 * x - 7, dy = 2 * y - 7, d = dx * dx + dy * dy;
            texels.push_back(d > 16 && d < 52 ? 0x00FF8020 + uint32_t(x * 16) : 0x0000FFFF);
        }
    }
    static TestTexture texture(8, 8, PixelFormat::Rgb565, texels);
    texture.SetKey(PackColour(PixelFormat::Rgb565, 0x0000FFFF));
    State ramp = PlainState();
    const Vertex v[4] = {MakeVertex(0, 0, 0xFF101010), MakeVertex(64, 0, 0xFF707070), MakeVertex(64, 64, 0xFF707070),
                         MakeVertex(0, 64, 0xFF101010)};
    DrawTriangles(c.target, ramp, v, 4, Quad::kIndices, 6, c.Full());
    State s = PlainState();
    s.texture = &texture.texture;
    s.colour = ColourSource::Modulate;
    s.colourKey = true;
    s.blend = Blend::Add;
    s.address = Address::Clamp;
    s.minFilter = s.magFilter = Filter::Point;
    Quad(0, 16, 32, 48, 0xFFFFFFFF).Draw(c.target, s, c.Full());
    s.minFilter = s.magFilter = Filter::Bilinear;
    Quad(32, 16, 64, 48, 0xFFFFFFFF).Draw(c.target, s, c.Full());
}

void DrawBlendModes(RasterCanvas& c) {
    // A colour ramp behind three bands: opaque, additive, and mixed by an alpha that fades left to right.
    const Vertex back[4] = {MakeVertex(0, 0, 0xFF0000FF), MakeVertex(64, 0, 0xFFFF0000), MakeVertex(64, 64, 0xFF00FF00),
                            MakeVertex(0, 64, 0xFF000000)};
    DrawTriangles(c.target, PlainState(), back, 4, Quad::kIndices, 6, c.Full());
    State s = PlainState();
    Quad(8, 4, 56, 20, 0xFF806040).Draw(c.target, s, c.Full());
    s.blend = Blend::Add;
    Quad(8, 24, 56, 40, 0xFF806040).Draw(c.target, s, c.Full());
    s.blend = Blend::AlphaMix;
    const Vertex mix[4] = {MakeVertex(8, 44, 0xFFFFFFFF), MakeVertex(56, 44, 0x00FFFFFF), MakeVertex(56, 60, 0x00FFFFFF),
                           MakeVertex(8, 60, 0xFFFFFFFF)};
    DrawTriangles(c.target, s, mix, 4, Quad::kIndices, 6, c.Full());
}

void DrawGouraudDepth(RasterCanvas& c) {
    // Two Gouraud triangles that pass through each other: the depth test cuts them along a line.
    State s = PlainState();
    s.depthTest = s.depthWrite = true;
    Vertex a[3] = {MakeVertex(4, 6, 0xFFFF0000), MakeVertex(60, 20, 0xFF00FF00), MakeVertex(10, 58, 0xFF0000FF)};
    a[0].z = 0.1f;
    a[1].z = 0.9f;
    a[2].z = 0.5f;
    Vertex b[3] = {MakeVertex(58, 4, 0xFFFFFF00), MakeVertex(54, 60, 0xFF00FFFF), MakeVertex(2, 30, 0xFFFF00FF)};
    b[0].z = 0.2f;
    b[1].z = 0.3f;
    b[2].z = 0.8f;
    const uint16_t tri[3] = {0, 1, 2};
    DrawTriangles(c.target, s, a, 3, tri, 3, c.Full());
    DrawTriangles(c.target, s, b, 3, tri, 3, c.Full());
}

void DrawDither(RasterCanvas& c) {
    // Grey ramps: dithered above, plain rounding below; a green ramp on the right in each half.
    State s = PlainState();
    for (int half = 0; half < 2; ++half) {
        s.dither = half == 0;
        const float y = float(half * 32);
        const Vertex v[4] = {MakeVertex(0, y, 0xFF000000), MakeVertex(64, y, 0xFF606060),
                             MakeVertex(64, y + 16, 0xFF606060), MakeVertex(0, y + 16, 0xFF000000)};
        DrawTriangles(c.target, s, v, 4, Quad::kIndices, 6, c.Full());
        const Vertex g[4] = {MakeVertex(0, y + 16, 0xFF002000), MakeVertex(64, y + 16, 0xFF00A000),
                             MakeVertex(64, y + 32, 0xFF00A000), MakeVertex(0, y + 32, 0xFF002000)};
        DrawTriangles(c.target, s, g, 4, Quad::kIndices, 6, c.Full());
    }
}

void DrawPerspective(RasterCanvas& c) {
    // A checkered floor running away to the horizon, bilinear and wrapped, lit brighter at the front.
    static TestTexture texture = Checker(8, 8, PixelFormat::Rgb565);
    State s = PlainState();
    s.texture = &texture.texture;
    s.colour = ColourSource::Modulate;
    s.minFilter = s.magFilter = Filter::Bilinear;
    Vertex v[4] = {MakeVertex(24, 8, 0xFF606060, 0, 0), MakeVertex(40, 8, 0xFF606060, 4, 0),
                   MakeVertex(64, 64, 0xFFFFFFFF, 4, 6), MakeVertex(0, 64, 0xFFFFFFFF, 0, 6)};
    v[0].rhw = v[1].rhw = 0.1f;
    DrawTriangles(c.target, s, v, 4, Quad::kIndices, 6, c.Full());
}

void DrawFormat555(RasterCanvas& c) {
    // The filtering scene and an additive glyph in the 5-5-5 format.
    static TestTexture texture = Checker(5, 3, PixelFormat::Rgb555);
    State s = PlainState();
    s.colour = ColourSource::Modulate;
    s.texture = &texture.texture;
    s.minFilter = s.magFilter = Filter::Bilinear;
    Quad(0, 0, 64, 64, 0xFFFFC080, -0.5f, -0.5f, 1.5f, 1.5f).Draw(c.target, s, c.Full());
    s.blend = Blend::Add;
    s.dither = true;
    s.colour = ColourSource::Diffuse;
    Quad(16, 16, 48, 48, 0xFF204060).Draw(c.target, s, c.Full());
}

struct GoldenCase {
    const char* name;
    void (*draw)(RasterCanvas&);
    PixelFormat format;
};

const GoldenCase kGolden[] = {
    {"fill_fan", DrawFan, PixelFormat::Rgb565},
    {"filtering", DrawFiltering, PixelFormat::Rgb565},
    {"colour_key", DrawColourKey, PixelFormat::Rgb565},
    {"blend_modes", DrawBlendModes, PixelFormat::Rgb565},
    {"gouraud_depth", DrawGouraudDepth, PixelFormat::Rgb565},
    {"dither", DrawDither, PixelFormat::Rgb565},
    {"perspective", DrawPerspective, PixelFormat::Rgb565},
    {"format_555", DrawFormat555, PixelFormat::Rgb555},
};

void PrintTo(const GoldenCase& g, std::ostream* out) { *out << g.name; }

// Every build of the pixel loops (see CMakeLists.txt) must draw these very pictures.
class RasterGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(RasterGolden, PictureMatches) {
    const GoldenCase& g = GetParam();
    RasterCanvas canvas(kSize, kSize, g.format);
    canvas.Fill(0);
    g.draw(canvas);
    const GoldenPicture picture =
        PictureFrom16Bit(canvas.pixels.data(), kSize, kSize, kSize * 2, g.format == PixelFormat::Rgb555);
    EXPECT_EQ(CompareWithGolden(std::string("platform/graphics/raster/tests/golden/") + g.name + ".png", picture), "")
        << "drawn with the " << PixelLoopsName() << " loops";
}

INSTANTIATE_TEST_SUITE_P(Pictures, RasterGolden, testing::ValuesIn(kGolden), GoldenCaseName());

}  // namespace
