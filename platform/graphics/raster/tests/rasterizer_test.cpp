#include "platform/graphics/raster/rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "platform/graphics/raster/row_block_workers.h"
#include "platform/graphics/raster/span_setup.h"
#include "platform/graphics/raster/tests/raster_canvas.h"

using namespace raster;

namespace {

constexpr uint16_t kWhite565 = 0xFFFF;

// Adds one green level per cover, so a pixel's green value counts how often it was drawn.
State CountingState() {
    State s = PlainState();
    s.blend = Blend::Add;
    return s;
}
constexpr uint32_t kOneGreenLevel = 0x00000400;
int Covers(const RasterCanvas& c, int x, int y) { return (c.At(x, y) >> 5) & 63; }

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};

// A grid of cells over (x0, y0)-(x1, y1) whose inner corners are moved by random sub-pixel amounts;
// every cell is two triangles, wound either way at random.
Mesh JitteredGrid(float x0, float y0, float x1, float y1, int cells, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> jitter(-0.25f, 0.25f);
    Mesh mesh;
    const float cw = (x1 - x0) / cells, ch = (y1 - y0) / cells;
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            float x = x0 + i * cw, y = y0 + j * ch;
            if (i > 0 && i < cells) x += jitter(random) * cw;
            if (j > 0 && j < cells) y += jitter(random) * ch;
            mesh.vertices.push_back(MakeVertex(x, y, kOneGreenLevel));
        }
    }
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            const uint16_t a = uint16_t(j * (cells + 1) + i), b = uint16_t(a + 1), c = uint16_t(a + cells + 1),
                           d = uint16_t(c + 1);
            const bool flip = random() & 1;
            if (random() & 1) {  // either diagonal
                mesh.indices.insert(mesh.indices.end(), {a, b, d, d, c, a});
            } else {
                mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
            }
            if (flip) std::swap(mesh.indices[mesh.indices.size() - 1], mesh.indices[mesh.indices.size() - 2]);
        }
    }
    return mesh;
}

// ---------------------------------------------------------------------------------------------
// Fill rule

struct FillCase {
    const char* name;
    std::vector<Vertex> vertices;  // a triangle list
    int expected;
};

TEST(RasterFillRule, CheckCasesCoverExactPixelCounts) {
    const FillCase cases[] = {
        {"upper right triangle", {MakeVertex(0, 0), MakeVertex(5, 0), MakeVertex(5, 5)}, 15},
        {"lower left triangle", {MakeVertex(0, 5), MakeVertex(0, 0), MakeVertex(5, 5)}, 10},
        {"rectangle 0,0-5,5",
         {MakeVertex(0, 0), MakeVertex(5, 0), MakeVertex(5, 5), MakeVertex(5, 5), MakeVertex(0, 5), MakeVertex(0, 0)},
         25},
        {"tiny triangle between centres", {MakeVertex(0.1f, 0.1f), MakeVertex(0.9f, 0.1f), MakeVertex(0.5f, 0.9f)}, 0},
        {"centre on flat top edge", {MakeVertex(1, 2), MakeVertex(4, 2), MakeVertex(2.5f, 2.5f)}, 3},
        {"centre on flat bottom edge", {MakeVertex(2.5f, 1.5f), MakeVertex(4, 2), MakeVertex(1, 2)}, 0},
    };
    for (const FillCase& c : cases) {
        RasterCanvas canvas(8, 8);
        std::vector<uint16_t> indices;
        for (size_t i = 0; i < c.vertices.size(); ++i) indices.push_back(uint16_t(i));
        DrawTriangles(canvas.target, PlainState(), c.vertices.data(), int(c.vertices.size()), indices.data(),
                      int(indices.size()), canvas.Full());
        EXPECT_EQ(canvas.Count(kWhite565), c.expected) << c.name;
    }
}

TEST(RasterFillRule, HalfPixelRectangleCoversTheSamePixelsAsWholePixelOne) {
    RasterCanvas a(8, 8), b(8, 8);
    Quad(0.5f, 0.5f, 2.5f, 4.5f).Draw(a.target, PlainState(), a.Full());
    Quad(1, 1, 3, 5).Draw(b.target, PlainState(), b.Full());
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_EQ(a.Count(kWhite565), 8);
}

// A corner halfway between two 1/256-pixel steps snaps away from zero, whether it is negative or
// positive: each triangle covers what it covers with that corner written already snapped away, and
// not what it covers with the corner snapped toward zero. Each triangle's right edge passes exactly
// through the pixel centre (2, 4), which the fill rule leaves out, for one of the two snaps and not
// for the other.
TEST(RasterFillRule, CornersHalfwayBetweenStepsSnapAwayFromZero) {
    constexpr float kStep = 1.0f / 256;
    struct TieCase {
        const char* name;
        float tie, away, toward;  // the first corner's x: as given, and snapped either way
        float x1, y1, x2, y2;     // the other two corners
    };
    const TieCase cases[] = {
        // Snapped away, the edge from (-(3 + 1/256), 0) to (7 + 1/256, 8) meets (2, 4).
        {"negative", -(3 + kStep / 2), -(3 + kStep), -3, 7 + kStep, 8, -4, 8},
        // Snapped toward zero, the edge from (7, 0) to (-3, 8) would meet it.
        {"positive", 7 + kStep / 2, 7 + kStep, 7, -3, 8, -4, 0},
    };
    const auto draw = [](const TieCase& c, float x0) {
        const Vertex v[3] = {MakeVertex(x0, 0), MakeVertex(c.x1, c.y1), MakeVertex(c.x2, c.y2)};
        State state = PlainState();
        state.cull = Cull::None;
        RasterCanvas canvas(8, 8);
        const uint16_t indices[3] = {0, 1, 2};
        DrawTriangles(canvas.target, state, v, 3, indices, 3, canvas.Full());
        return canvas.pixels;
    };
    for (const TieCase& c : cases) {
        const auto tied = draw(c, c.tie);
        EXPECT_EQ(tied, draw(c, c.away)) << c.name;
        EXPECT_NE(tied, draw(c, c.toward)) << c.name;
    }
}

TEST(RasterFillRule, SharedEdgesCoverEveryPixelOnce) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        RasterCanvas canvas(40, 40);
        const Mesh mesh = JitteredGrid(2.5f, 3.25f, 29.75f, 30.5f, 6, seed);
        DrawTriangles(canvas.target, CountingState(), mesh.vertices.data(), int(mesh.vertices.size()),
                      mesh.indices.data(), int(mesh.indices.size()), canvas.Full());
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                const bool inside = x >= 3 && x <= 29 && y >= 4 && y <= 30;
                ASSERT_EQ(Covers(canvas, x, y), inside ? 1 : 0) << "seed " << seed << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(RasterFillRule, AdjacentClipRectanglesNeitherGapNorOverlap) {
    const Mesh mesh = JitteredGrid(-3.3f, -2.7f, 35.6f, 36.2f, 5, 7);
    RasterCanvas whole(32, 32), split(32, 32);
    DrawTriangles(whole.target, CountingState(), mesh.vertices.data(), int(mesh.vertices.size()),
                  mesh.indices.data(), int(mesh.indices.size()), whole.Full());
    const Rect pieces[] = {{0, 0, 13, 7}, {13, 0, 32, 7}, {0, 7, 5, 32}, {5, 7, 32, 20}, {5, 20, 32, 32}};
    for (const Rect& r : pieces) {
        DrawTriangles(split.target, CountingState(), mesh.vertices.data(), int(mesh.vertices.size()),
                      mesh.indices.data(), int(mesh.indices.size()), r);
    }
    EXPECT_EQ(whole.pixels, split.pixels);
    EXPECT_EQ(whole.Count(PackColour(PixelFormat::Rgb565, kOneGreenLevel)), 32 * 32);
}

// Two triangles that split a rectangle along its diagonal are drawn as one rectangle; any other pair
// is drawn triangle by triangle. Either way the picture is the one the two triangles draw apart:
// the same pixels, and colours equal or (planes taken from one triangle instead of two) within a
// level.
TEST(RasterFillRule, TrianglePairsDrawAsTheTrianglesApart) {
    static TestTexture texture(8, 8, PixelFormat::Rgb565, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080});
    State counting = CountingState();
    State textured = PlainState();
    textured.texture = &texture.texture;
    textured.colour = ColourSource::Modulate;
    textured.minFilter = textured.magFilter = Filter::Bilinear;
    textured.dither = true;
    State culled = counting;
    culled.cull = Cull::CounterClockwise;
    const uint16_t diagonal[6] = {0, 1, 2, 2, 3, 0}, side[6] = {0, 1, 2, 1, 2, 3}, otherDiagonal[6] = {0, 1, 3, 1, 2, 3};
    struct Case {
        const char* name;
        std::vector<Vertex> v;
        const uint16_t* indices;
        State state;
        bool exact;  // drawn apart by the rule above
    };
    const auto rect = [](float x0, float y0, float x1, float y1, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3) {
        return std::vector<Vertex>{MakeVertex(x0, y0, c0, 0, 0), MakeVertex(x1, y0, c1, 2.5f, 0),
                                   MakeVertex(x1, y1, c2, 2.5f, 1.5f), MakeVertex(x0, y1, c3, 0, 1.5f)};
    };
    const uint32_t g = kOneGreenLevel;
    const Case cases[] = {
        {"glyph at fractions", rect(0.5f, 1.25f, 13.75f, 9.5f, g, g, g, g), diagonal, counting, false},
        {"other diagonal", rect(2.2f, 0.6f, 17.4f, 12.0f, g, g, g, g), otherDiagonal, counting, false},
        {"textured gradient", rect(1.3f, 2.7f, 18.6f, 15.2f, 0xFF204060, 0xFF80A0C0, 0xFFE0E0E0, 0xFF808080),
         diagonal, textured, false},
        {"corner colours off one plane", rect(1, 1, 15, 15, 0xFF000000, 0xFFFF0000, 0xFF000000, 0xFF0000FF), diagonal,
         textured, true},
        {"halves sharing a side", rect(1, 1, 15, 15, g, g, g, g), side, counting, true},
        {"parallelogram", {MakeVertex(2, 1, g), MakeVertex(14, 3, g), MakeVertex(16, 15, g), MakeVertex(4, 13, g)},
         diagonal, counting, true},
        {"culled", {MakeVertex(1, 1, g), MakeVertex(1, 12, g), MakeVertex(12, 12, g), MakeVertex(12, 1, g)}, diagonal,
         culled, true},
        {"clipped", rect(-6.5f, -3.25f, 9.5f, 25.0f, g, g, g, g), diagonal, counting, false},
    };
    for (const Case& c : cases) {
        RasterCanvas together(20, 20), apart(20, 20);
        together.Fill(0);
        apart.Fill(0);
        const Rect clip{0, 2, 20, 18};
        DrawTriangles(together.target, c.state, c.v.data(), 4, c.indices, 6, clip);
        DrawTriangles(apart.target, c.state, c.v.data(), 4, c.indices, 3, clip);
        DrawTriangles(apart.target, c.state, c.v.data(), 4, c.indices + 3, 3, clip);
        if (c.exact) {
            EXPECT_EQ(together.pixels, apart.pixels) << c.name;
            continue;
        }
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                const uint32_t t = together.Rgb(x, y), a = apart.Rgb(x, y);
                ASSERT_EQ(t != 0, a != 0) << c.name << " pixel " << x << "," << y;
                for (int shift : {0, 8, 16}) {
                    const int dt = int((t >> shift) & 0xFF), da = int((a >> shift) & 0xFF);
                    ASSERT_LE(std::abs(dt - da), 8) << c.name << " pixel " << x << "," << y;
                }
            }
        }
    }
}

// A rectangle whose texture is mapped with u on x alone and v on y alone works out its texel columns
// once for all rows: every textured span function's rectangle twin draws the pixels and depths its
// rows draw (as it does where the mapping is not separable), for near and far, wrapped and clamped
// coordinates, short and long rows, rows whose last block ends at the clip rectangle's edge, colours
// that change down the rows, only across them (the rows then share their colour steps) or not at
// all, and blocks a depth test skips (each block keeps the texels of its last rows for the next).
TEST(RasterRectangles, SeparableTexturesDrawAsTheirRowsDo) {
    using namespace raster::detail;
    struct Case {
        const char* name;
        int texWidth, texHeight;
        int x0, x1, clipRight;
        Plane q, uq, vq;
    };
    const Case cases[] = {
        {"magnified flare", 8, 8, 3, 75, 80, {1, 0, 0}, {-0.02, 1.0 / 72, 0}, {-0.1, 0, 1.0 / 40}},
        {"minified, edge of clip", 5, 3, 0, 37, 37, {1, 0, 0}, {0.3, 0.61, 0}, {2.0, 0, -0.37}},
        {"single pixel", 16, 16, 11, 12, 12, {1, 0, 0}, {0.5, 0.01, 0}, {0.5, 0, 0.01}},
        {"nine wide at the edge", 7, 9, 31, 40, 40, {2, 0, 0}, {-3.1, 0.2, 0}, {1.5, 0, 0.3}},
        {"far coordinates", 4, 4, 2, 50, 64, {1, 0, 0}, {-9e5, 4e4, 0}, {7e5, 0, -3e4}},
        {"perspective-free q", 32, 16, 5, 69, 70, {0.25, 0, 0}, {0.1, 0.003, 0}, {0.2, 0, 0.002}},
        {"not separable", 8, 8, 3, 75, 80, {1, 0.01, 0.02}, {0.1, 0.02, 0.001}, {0.2, 0.003, 0.02}},
        // Wide textures: a block's columns within sixteen texels of each other (read as one run of
        // the row), up against the texture's right edge, and spread wider (gathered).
        {"wide, magnified", 64, 64, 3, 75, 80, {1, 0, 0}, {-0.01, 1.0 / 110, 0}, {0.1, 0, 1.0 / 100}},
        {"wide, at the right edge", 64, 64, 3, 75, 80, {1, 0, 0}, {0.55, 1.0 / 150, 0}, {0.3, 0, 1.0 / 90}},
        {"wide, minified", 64, 64, 3, 75, 80, {1, 0, 0}, {0.02, 1.0 / 40, 0}, {0.0, 0, 1.0 / 30}},
        {"seventeen wide", 17, 9, 0, 77, 80, {1, 0, 0}, {0.0, 1.0 / 70, 0}, {0.2, 0, 0.05}},
    };
    struct Colours {
        Plane red, green, blue, alpha;
    };
    const Colours colourCases[] = {
        {{30, 2.5, 3}, {200, -1.5, 2}, {128, 0, 0}, {90, 1, 4}},     // sloped both ways
        {{30, 2.5, 0}, {200, -1.5, 0}, {128, 0, -0.0}, {90, 1, 0}},  // across the rows alone
        {{30, 0, 0}, {255, 0, 0}, {0, 0, 0}, {90, 0, 0}},            // one colour
        {{30, 0, 0}, {255, 0, 0}, {0, 0, 0}, {90, 0, 4}},            // alpha alone down the rows
    };
    std::mt19937 random(11);
    std::uniform_int_distribution<int> bits(0, 0xFFFF);
    const SpanTable& table = ChosenSpans();
    constexpr int kWidth = 80, kTop = 2, kBottom = 11, kHeight = 12;
    for (const Case& c : cases) {
        std::vector<uint16_t> texels(size_t(c.texWidth) * c.texHeight);
        for (uint16_t& t : texels) t = uint16_t(bits(random));
        texels[1] = texels[5 % texels.size()] = 0x1234;  // the key, so keyed draws drop some texels
        std::vector<uint16_t> pixels(size_t(kWidth) * kHeight), depth(pixels.size());
        for (uint16_t& p : pixels) p = uint16_t(bits(random));
        for (uint16_t& d : depth) d = uint16_t(bits(random));
        // Nearest depths over a few whole blocks of two rows: a depth test skips those blocks, whose
        // texels the rows below must not take as read.
        for (int y = 5; y < 7; ++y) std::fill_n(depth.begin() + y * kWidth + 8 * (y - 4), 40, uint16_t(0));
        for (int index = SpanIndex(TexMode::Point, Address::Wrap, false, Blend::Opaque, DepthMode::None);
             index < kSpanCount; ++index) {
            for (const Colours& colours : colourCases) {
                std::vector<uint16_t> rowPixels = pixels, rowDepth = depth, rectPixels = pixels, rectDepth = depth;
                raster::detail::Setup s;
                s.pitch = kWidth * 2;
                s.depthPitch = kWidth * 2;
                s.dither = index % 2 == 0;
                s.clipRight = c.clipRight;
                s.texels = reinterpret_cast<const uint8_t*>(texels.data());
                s.texPitch = c.texWidth * 2;
                s.texWidth = c.texWidth;
                s.texHeight = c.texHeight;
                s.colourKey = 0x1234;
                s.q = c.q;
                s.uq = c.uq;
                s.vq = c.vq;
                s.z = {0.4, 0.004, -0.01};
                s.red = colours.red;
                s.green = colours.green;
                s.blue = colours.blue;
                s.alpha = colours.alpha;
                s.pixels = reinterpret_cast<uint8_t*>(rowPixels.data());
                s.depth = reinterpret_cast<uint8_t*>(rowDepth.data());
                for (int y = kTop; y < kBottom; ++y) table.spans[index](s, y, c.x0, c.x1);
                s.pixels = reinterpret_cast<uint8_t*>(rectPixels.data());
                s.depth = reinterpret_cast<uint8_t*>(rectDepth.data());
                table.rects[index](s, kTop, kBottom, c.x0, c.x1);
                const int colourCase = int(&colours - colourCases);
                ASSERT_EQ(rectPixels, rowPixels) << c.name << ", span " << index << ", colours " << colourCase;
                ASSERT_EQ(rectDepth, rowDepth) << c.name << ", span " << index << ", colours " << colourCase;
            }
        }
    }
}

// Random span set-ups over a 32 x 16 texture of random texels, some of them the key and some black
// (added as nothing), drawing into rows of `width` pixels. Pixels of the 555 format keep their top
// bit clear, as every picture drawn or cleared here does: an added block that adds nothing at a
// pixel but something at its neighbour repacks that pixel without it.
struct RandomSpans {
    static constexpr int kTexWidth = 32, kTexHeight = 16, kRows = 4;
    static constexpr uint16_t kKey = 0x1234;
    std::mt19937 random;
    std::vector<uint16_t> texels;
    int width;

    RandomSpans(uint32_t seed, int blackTexels, int rowWidth)
        : random(seed), texels(size_t(kTexWidth) * kTexHeight), width(rowWidth) {
        for (uint16_t& t : texels) t = uint16_t(random());
        for (int i = 0; i < 40; ++i) texels[random() % texels.size()] = kKey;
        for (int i = 0; i < blackTexels; ++i) texels[random() % texels.size()] = 0;
    }
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); }
    // The set-up's target, texture and format for `trial`; its planes are the caller's.
    raster::detail::Setup Base(int trial) const {
        raster::detail::Setup s;
        s.pitch = s.depthPitch = width * 2;
        s.clipRight = width;
        s.dither = trial % 3 != 0;
        s.channels = trial % 2 ? raster::detail::kChannels565 : raster::detail::kChannels555;
        s.texels = reinterpret_cast<const uint8_t*>(texels.data());
        s.texPitch = kTexWidth * 2;
        s.texWidth = kTexWidth;
        s.texHeight = kTexHeight;
        s.colourKey = kKey;
        return s;
    }
    // kRows rows of random pixels (in the set-up's format) and depths.
    void Rows(const raster::detail::Setup& s, std::vector<uint16_t>& pixels, std::vector<uint16_t>& depth) {
        const uint16_t topBit = s.channels.redShift == 10 ? 0x7FFF : 0xFFFF;
        pixels.resize(size_t(width) * kRows);
        depth.resize(pixels.size());
        for (uint16_t& p : pixels) p = uint16_t(random()) & topBit;
        for (uint16_t& d : depth) d = uint16_t(random());
    }
};

// A span of one pixel draws the pixel and depth that a longer span from the same planes draws at its
// first pixel (the one-pixel span takes a path of its own), for every textured span function: near
// and far, wrapped and clamped coordinates, keyed texels, colours running off either end of 0..255
// or not a number, depths either side of the test.
TEST(RasterTexture, OnePixelSpansDrawAsTheFirstPixelOfLongerOnes) {
    using namespace raster::detail;
    constexpr int kWidth = 24;
    RandomSpans r(20270104, 40, kWidth);
    const SpanTable& table = ChosenSpans();
    for (int index = SpanIndex(TexMode::Point, Address::Wrap, false, Blend::Opaque, DepthMode::None);
         index < kSpanCount; ++index) {
        for (int trial = 0; trial < 300; ++trial) {
            raster::detail::Setup s = r.Base(trial);
            const double reach = trial % 5 == 4 ? 3e5 : 3.0;  // far coordinates now and then
            s.z = {r.Uniform(-0.1, 1.1), r.Uniform(-0.02, 0.02), 0.0};
            s.q = {r.Uniform(0.5, 2.0), r.Uniform(-0.01, 0.01), r.Uniform(-0.01, 0.01)};
            s.uq = {r.Uniform(-reach, reach), r.Uniform(-0.3, 0.3), r.Uniform(-0.3, 0.3)};
            s.vq = {r.Uniform(-reach, reach), r.Uniform(-0.3, 0.3), r.Uniform(-0.3, 0.3)};
            Plane* colours[4] = {&s.red, &s.green, &s.blue, &s.alpha};
            for (Plane* p : colours) *p = {r.Uniform(-20.0, 275.0), r.Uniform(-9.0, 9.0), r.Uniform(-3.0, 3.0)};
            if (trial % 7 == 3) s.green.base = std::numeric_limits<double>::quiet_NaN();
            if (trial % 4 == 1) s.red = s.green = s.blue = {255.0, 0.0, 0.0};  // white: no tint
            const int x = int(r.random() % (kWidth - 2)), y = int(r.random() % RandomSpans::kRows);
            std::vector<uint16_t> pixels, depth;
            r.Rows(s, pixels, depth);
            std::vector<uint16_t> onePixels = pixels, oneDepth = depth;
            s.pixels = reinterpret_cast<uint8_t*>(onePixels.data());
            s.depth = reinterpret_cast<uint8_t*>(oneDepth.data());
            table.spans[index](s, y, x, x + 1);
            s.pixels = reinterpret_cast<uint8_t*>(pixels.data());
            s.depth = reinterpret_cast<uint8_t*>(depth.data());
            table.spans[index](s, y, x, x + 2);
            const size_t at = size_t(y) * kWidth + x;
            ASSERT_EQ(onePixels[at], pixels[at]) << "span " << index << ", trial " << trial;
            ASSERT_EQ(oneDepth[at], depth[at]) << "span " << index << ", trial " << trial;
        }
    }
}

// A span whose 1/w and v/w do not change along the row (a plane tilted about the screen's x axis,
// as the backdrop is) works out its texel rows once for all its blocks: it must draw what its blocks
// draw as spans of their own, each of which takes its rows with its columns. Depth and colours are
// flat along the row, so that the pieces' own ends give the whole span's steps; every textured span
// function, near and far, wrapped and clamped coordinates, keyed and black texels, rows that step
// down the texture or stay on it.
TEST(RasterTexture, SpansOnOneTexelRowDrawAsTheirBlocksAlone) {
    using namespace raster::detail;
    constexpr int kWidth = 80;
    RandomSpans r(20270105, 60, kWidth);
    const SpanTable& table = ChosenSpans();
    for (int index = SpanIndex(TexMode::Point, Address::Wrap, false, Blend::Opaque, DepthMode::None);
         index < kSpanCount; ++index) {
        for (int trial = 0; trial < 120; ++trial) {
            raster::detail::Setup s = r.Base(trial);
            const double reach = trial % 5 == 4 ? 3e5 : 3.0;  // far coordinates now and then
            s.z = {r.Uniform(-0.1, 1.1), 0.0, r.Uniform(-0.02, 0.02)};
            s.q = {r.Uniform(0.5, 2.0), trial % 6 == 5 ? -0.0 : 0.0, r.Uniform(-0.01, 0.01)};
            s.uq = {r.Uniform(-reach, reach), r.Uniform(-0.3, 0.3), r.Uniform(-0.3, 0.3)};
            s.vq = {r.Uniform(-reach, reach), 0.0, r.Uniform(-0.3, 0.3)};
            Plane* colours[4] = {&s.red, &s.green, &s.blue, &s.alpha};
            for (Plane* p : colours) *p = {r.Uniform(-20.0, 275.0), 0.0, r.Uniform(-3.0, 3.0)};
            if (trial % 4 == 1) s.red = s.green = s.blue = {255.0, 0.0, 0.0};  // white: no tint
            const int x0 = int(r.random() % 10), x1 = x0 + 17 + int(r.random() % (kWidth - x0 - 17));
            const int y = int(r.random() % RandomSpans::kRows);
            std::vector<uint16_t> pixels, depth;
            r.Rows(s, pixels, depth);
            std::vector<uint16_t> piecePixels = pixels, pieceDepth = depth;
            s.pixels = reinterpret_cast<uint8_t*>(piecePixels.data());
            s.depth = reinterpret_cast<uint8_t*>(pieceDepth.data());
            for (int x = x0; x < x1; x += kBlock) table.spans[index](s, y, x, std::min(x + kBlock, x1));
            s.pixels = reinterpret_cast<uint8_t*>(pixels.data());
            s.depth = reinterpret_cast<uint8_t*>(depth.data());
            table.spans[index](s, y, x0, x1);
            ASSERT_EQ(piecePixels, pixels) << "span " << index << ", trial " << trial;
            ASSERT_EQ(pieceDepth, depth) << "span " << index << ", trial " << trial;
        }
    }
}

// A frame's commands over row blocks on 1, 2, 3 and 8 threads give the picture of one draw over the
// whole target: a clear, a jittered mesh counted per pixel, a triangle whose far corners are cut
// (the cut must not depend on the rows a block draws), a clear of a stripe, and bilinear quads mixed
// over it all, with each command's reach narrowed as the device narrows it.
// Tall enough that two and three threads keep homes of blocks (and let runs of them go to a thread
// that asks), where eight take blocks in turn.
TEST(RasterFillRule, RowBlocksOnAnyThreadCountGiveTheSinglePicture) {
    constexpr int kWidth = 61, kHeight = 251;
    const Mesh mesh = JitteredGrid(-3.3f, -2.7f, 65.6f, 240.2f, 9, 9);
    // Slivers from far above to far below, at many slopes: their long edges cross every block.
    std::vector<Vertex> far;
    std::vector<uint16_t> farIndices;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> across(0.0, kWidth), slope(-0.2, 0.2);
    for (int i = 0; i < 24; ++i) {
        const double x = across(random), dx = slope(random) * 3e6, width = 1.0 + 0.5 * i;
        far.push_back(MakeVertex(float(x - dx), -3e6f, kOneGreenLevel));
        far.push_back(MakeVertex(float(x + dx + width), 3e6f, kOneGreenLevel));
        far.push_back(MakeVertex(float(x + dx), 3e6f, kOneGreenLevel));
        farIndices.insert(farIndices.end(), {uint16_t(3 * i), uint16_t(3 * i + 1), uint16_t(3 * i + 2)});
    }
    TestTexture texture(5, 7, PixelFormat::Rgb565, {0xFFE0A020, 0xFF2040F0, 0xFF10F010});
    Quad quads[3] = {Quad(2.5f, 7.25f, 40.5f, 91.75f, 0x80FFFFFF, 0, 0, 3, 2),
                     Quad(20.5f, 60.5f, 58.5f, 199.5f, 0xC0FF80FF, -0.5f, 0, 1.5f, 1),
                     Quad(-10, 150.5f, 30.5f, 250, 0x60FFFFFF, 0, 0, 1, 1)};
    std::vector<DrawCommand> commands(7);
    commands[0].kind = DrawCommand::Kind::Clear;
    commands[0].rect = {0, 0, kWidth, kHeight};
    commands[0].clearColour = commands[0].clearDepth = true;
    commands[0].colour = 0x00102030;
    commands[1].state = CountingState();
    commands[1].vertices = mesh.vertices.data();
    commands[1].vertexCount = int(mesh.vertices.size());
    commands[1].indices = mesh.indices.data();
    commands[1].indexCount = int(mesh.indices.size());
    commands[1].rect = {0, 0, kWidth, kHeight};
    commands[2].state = CountingState();
    commands[2].vertices = far.data();
    commands[2].vertexCount = int(far.size());
    commands[2].indices = farIndices.data();
    commands[2].indexCount = int(farIndices.size());
    commands[2].rect = {3, 0, kWidth - 2, kHeight};
    commands[3].kind = DrawCommand::Kind::Clear;
    commands[3].rect = {0, 100, kWidth, 117};
    commands[3].clearColour = true;
    commands[3].colour = 0x00FF0000;
    for (int i = 0; i < 3; ++i) {
        DrawCommand& c = commands[4 + i];
        c.state.texture = &texture.texture;
        c.state.minFilter = c.state.magFilter = Filter::Bilinear;
        c.state.address = i == 1 ? Address::Clamp : Address::Wrap;
        c.state.blend = Blend::AlphaMix;
        c.state.cull = Cull::None;
        c.vertices = quads[i].v;
        c.vertexCount = 4;
        c.indices = Quad::kIndices;
        c.indexCount = 6;
        c.rect = {0, 0, kWidth, kHeight};
    }
    RasterCanvas single(kWidth, kHeight);
    DrawCommandsInRows(single.target, commands.data(), int(commands.size()), 0, kHeight);
    for (DrawCommand& c : commands) BoundRows(c);
    EXPECT_EQ(commands[1].reachTop, 0);
    EXPECT_EQ(commands[6].reachTop, 149);
    EXPECT_EQ(commands[6].reachBottom, kHeight);
    // The same commands held to a target five rows shorter.
    constexpr int kShortHeight = kHeight - 5;
    std::vector<DrawCommand> shortCommands = commands;
    for (DrawCommand& c : shortCommands) c.rect.y1 = std::min(c.rect.y1, kShortHeight);
    for (DrawCommand& c : shortCommands) BoundRows(c);
    RowBlockWorkers workers;
    for (int threads : {1, 2, 3, 8}) {
        ASSERT_EQ(RowBlockWorkers::UsesHomes(kHeight, threads), threads == 2 || threads == 3);
        ASSERT_EQ(workers.Init(threads), threads);
        RasterCanvas blocks(kWidth, kHeight);
        workers.Draw(blocks.target, commands.data(), int(commands.size()));
        EXPECT_TRUE(single.pixels == blocks.pixels) << threads << " threads";
        EXPECT_TRUE(single.depth == blocks.depth) << threads << " threads";

        // Posted as a recorder posts them: one at a time while the threads draw, each joining the
        // job in flight.
        RasterCanvas posted(kWidth, kHeight);
        for (size_t i = 0; i < commands.size(); ++i) workers.Start(posted.target, &commands[i], 1);
        workers.Finish();
        EXPECT_TRUE(single.pixels == posted.pixels) << threads << " threads, posted one at a time";
        EXPECT_TRUE(single.depth == posted.depth) << threads << " threads, posted one at a time";

        // Job after job, as frame after frame, posted in pieces of one to three: a worker still on
        // its way out of one job must never draw into the next with the last one's commands.
        for (int frame = 0; frame < 60; ++frame) {
            RasterCanvas again(kWidth, kHeight);
            for (size_t i = 0; i < commands.size();) {
                const size_t n = std::min(commands.size() - i, size_t(1 + (frame + i) % 3));
                workers.Start(again.target, &commands[i], int(n));
                i += n;
            }
            workers.Finish();
            ASSERT_TRUE(single.pixels == again.pixels) << threads << " threads, frame " << frame;
            ASSERT_TRUE(single.depth == again.depth) << threads << " threads, frame " << frame;
        }

        // Then a few rows shorter (on two threads the same count of blocks): the homes are cut
        // afresh, not from the taller target's rows.
        RasterCanvas shortSingle(kWidth, kShortHeight), shortBlocks(kWidth, kShortHeight);
        DrawCommandsInRows(shortSingle.target, shortCommands.data(), int(shortCommands.size()), 0, kShortHeight);
        for (int frame = 0; frame < 3; ++frame) {
            workers.Draw(shortBlocks.target, shortCommands.data(), int(shortCommands.size()));
        }
        EXPECT_TRUE(shortSingle.pixels == shortBlocks.pixels) << threads << " threads, shorter";
        EXPECT_TRUE(shortSingle.depth == shortBlocks.depth) << threads << " threads, shorter";
    }
    workers.Release();
    workers.Release();
}

TEST(RasterFillRule, RowBoundsLeaveOutNaNsButNotInfinities) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float y[3];
        int top, bottom;
    } cases[] = {
        {"finite", {10.5f, 20.25f, 15.0f}, 9, 22},
        {"a NaN after the first", {10.5f, nan, 20.25f}, 9, 22},
        {"a NaN first", {nan, 10.5f, 20.25f}, 0, 100},
        {"an infinity", {10.5f, inf, 20.25f}, 0, 100},
        {"a negative infinity", {-inf, 10.5f, 20.25f}, 0, 100},
    };
    for (const Case& c : cases) {
        Vertex v[3];
        for (int i = 0; i < 3; ++i) v[i] = MakeVertex(float(5 * i), c.y[i], kOneGreenLevel);
        const uint16_t indices[3] = {0, 1, 2};
        DrawCommand command;
        command.vertices = v;
        command.vertexCount = 3;
        command.indices = indices;
        command.indexCount = 3;
        command.rect = {0, 0, 50, 100};
        BoundRows(command);
        EXPECT_EQ(command.reachTop, c.top) << c.name;
        EXPECT_EQ(command.reachBottom, c.bottom) << c.name;
    }
}

// Commands that do not continue the list in flight (another list, or the same list on another
// target) start a job of their own after it: what was posted later is drawn later.
TEST(RasterFillRule, PostedListsAreDrawnInTheOrderPosted) {
    constexpr int kWidth = 40, kHeight = 90;
    auto clear = [](uint32_t colour) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::Clear;
        c.rect = {0, 0, kWidth, kHeight};
        c.clearColour = true;
        c.colour = colour;
        return c;
    };
    const DrawCommand first[2] = {clear(0x00FF0000), clear(0x0000FF00)};
    const DrawCommand second[1] = {clear(0x000000FF)};
    RasterCanvas expectedFirst(kWidth, kHeight), expectedSecond(kWidth, kHeight);
    DrawCommandsInRows(expectedFirst.target, first, 2, 0, kHeight);
    DrawCommandsInRows(expectedSecond.target, second, 1, 0, kHeight);
    RowBlockWorkers workers;
    for (int threads : {1, 2, 8}) {
        workers.Init(threads);
        RasterCanvas a(kWidth, kHeight), b(kWidth, kHeight);
        workers.Start(a.target, first, 1);
        workers.Start(a.target, second, 1);       // another list: after the first clear
        workers.Start(a.target, first + 1, 1);    // continues no list in flight: after the blue
        workers.Start(b.target, second, 1);       // the same list on another target
        workers.Finish();
        workers.Finish();
        EXPECT_TRUE(a.pixels == expectedFirst.pixels) << threads << " threads";
        EXPECT_TRUE(b.pixels == expectedSecond.pixels) << threads << " threads";

        // A list longer than one claim draws: every block takes several claims, still in order.
        std::vector<DrawCommand> many;
        for (int i = 0; i < 301; ++i) many.push_back(i % 2 ? first[0] : second[0]);
        RasterCanvas c(kWidth, kHeight);
        workers.Draw(c.target, many.data(), int(many.size()));
        EXPECT_TRUE(c.pixels == expectedSecond.pixels) << threads << " threads, a long list";
    }
}

TEST(RasterThreads, CountComesFromTheEnvironmentOrTheCores) {
    struct Case {
        const char* setting;
        long cores;
        int expected;
    };
    const Case cases[] = {
        {nullptr, 2, 2}, {nullptr, 64, 16}, {nullptr, 0, 1}, {nullptr, -1, 1},
        {"1", 8, 1},     {"3", 2, 3},       {"16", 2, 16},   {"17", 2, 16},
        {"99999999999999999999", 2, 16},    {"", 4, 4},      {"0", 4, 4},
        {"-2", 4, 4},    {"two", 4, 4},     {"3x", 4, 4},    {" ", 4, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowBlockWorkers::ChooseThreads(c.setting, c.cores), c.expected)
            << (c.setting ? c.setting : "unset") << " on " << c.cores << " cores";
    }
}

// ---------------------------------------------------------------------------------------------
// What draws nothing (and never crashes)

TEST(RasterRejects, CullingDegeneratesBadIndicesAndEmptyBuffers) {
    const Vertex cw[3] = {MakeVertex(1, 1), MakeVertex(7, 1), MakeVertex(1, 7)};
    const Vertex ccw[3] = {MakeVertex(1, 1), MakeVertex(1, 7), MakeVertex(7, 1)};
    const Vertex line[3] = {MakeVertex(1, 1), MakeVertex(4, 4), MakeVertex(7, 7)};
    const uint16_t tri[3] = {0, 1, 2};
    const uint16_t badThenGood[6] = {0, 1, 3, 0, 1, 2};
    State culling = PlainState();
    culling.cull = Cull::CounterClockwise;
    struct Case {
        const char* name;
        const Vertex* vertices;
        const uint16_t* indices;
        int indexCount;
        State state;
        int expected;
    };
    const Case cases[] = {
        {"clockwise, culling", cw, tri, 3, culling, 21},
        {"counter-clockwise, culling", ccw, tri, 3, culling, 0},
        {"counter-clockwise, no culling", ccw, tri, 3, PlainState(), 21},
        {"degenerate", line, tri, 3, PlainState(), 0},
        {"index past the vertices skips only its triangle", cw, badThenGood, 6, PlainState(), 21},
        {"index count short of a triangle", cw, tri, 2, PlainState(), 0},
    };
    for (const Case& c : cases) {
        RasterCanvas canvas(8, 8);
        DrawTriangles(canvas.target, c.state, c.vertices, 3, c.indices, c.indexCount, canvas.Full());
        EXPECT_EQ(canvas.Count(kWhite565), c.expected) << c.name;
    }
}

TEST(RasterRejects, EmptyTexturesAndTargetsDrawNothing) {
    RasterCanvas canvas(8, 8);
    const Quad quad(0, 0, 8, 8);
    TestTexture empty(1, 1, PixelFormat::Rgb565, {0xFFFFFFFF});
    State textured = PlainState();
    textured.colour = ColourSource::Modulate;
    textured.texture = &empty.texture;
    const Texture good = empty.texture;
    for (auto shrink : {+[](Texture& t) { t.width = 0; }, +[](Texture& t) { t.height = 0; },
                        +[](Texture& t) { t.texels = nullptr; }, +[](Texture& t) { t.pitch = 0; }}) {
        empty.texture = good;
        shrink(empty.texture);
        quad.Draw(canvas.target, textured, canvas.Full());
        EXPECT_EQ(canvas.Count(0), 64);
    }
    Target zero = canvas.target;
    zero.width = 0;
    quad.Draw(zero, PlainState(), canvas.Full());
    zero = canvas.target;
    zero.pitch = 2;
    quad.Draw(zero, PlainState(), canvas.Full());
    quad.Draw(canvas.target, PlainState(), Rect{4, 4, 4, 8});
    quad.Draw(canvas.target, PlainState(), Rect{100, 0, 200, 8});
    Clear(zero, canvas.Full(), true, 0xFFFFFFFF, true, 0.0f);
    EXPECT_EQ(canvas.Count(0), 64);
}

TEST(RasterRejects, HugeAndNonFiniteCoordinatesAreClippedSafely) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vertex v[3];
        int expected;
    };
    const Case cases[] = {
        {"a million pixels out", {MakeVertex(-1e6f, -1e6f), MakeVertex(1e6f, -1e6f), MakeVertex(0, 1e6f)}, 64},
        {"a billion pixels out", {MakeVertex(-1e9f, -1e9f), MakeVertex(3e9f, -1e9f), MakeVertex(-1e9f, 3e9f)}, 64},
        {"far but beside the target", {MakeVertex(100, -1e8f), MakeVertex(200, -1e8f), MakeVertex(150, 1e8f)}, 0},
        {"infinite corner", {MakeVertex(0, 0), MakeVertex(inf, 0), MakeVertex(0, 8)}, 0},
        {"NaN corner", {MakeVertex(0, 0), MakeVertex(nan, 0), MakeVertex(0, 8)}, 0},
    };
    const uint16_t tri[3] = {0, 1, 2};
    TestTexture texture(4, 4, PixelFormat::Rgb565, {0xFFFFFFFF});
    for (const Case& c : cases) {
        for (bool textured : {false, true}) {
            RasterCanvas canvas(8, 8);
            State state = PlainState();
            if (textured) {
                state.colour = ColourSource::Modulate;
                state.texture = &texture.texture;
                state.minFilter = state.magFilter = Filter::Bilinear;
                state.depthTest = state.depthWrite = true;
            }
            DrawTriangles(canvas.target, state, c.v, 3, tri, 3, canvas.Full());
            EXPECT_EQ(canvas.Count(kWhite565), c.expected) << c.name << (textured ? ", textured" : "");
        }
    }
}

TEST(RasterRejects, HugeTriangleMeetsItsNeighbourExactly) {
    // Two triangles sharing the diagonal of a huge square: every pixel drawn once.
    const Vertex v[4] = {MakeVertex(-3.5e6f, -3.25e6f, kOneGreenLevel), MakeVertex(3.75e6f, -3.5e6f, kOneGreenLevel),
                         MakeVertex(3.5e6f, 3.5e6f, kOneGreenLevel), MakeVertex(-3.5e6f, 3.25e6f, kOneGreenLevel)};
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    RasterCanvas canvas(16, 16);
    DrawTriangles(canvas.target, CountingState(), v, 4, indices, 6, canvas.Full());
    EXPECT_EQ(canvas.Count(PackColour(PixelFormat::Rgb565, kOneGreenLevel)), 256);
}

// ---------------------------------------------------------------------------------------------
// Depth

TEST(RasterDepth, LessOrEqualTestAndWriteControl) {
    struct Case {
        const char* name;
        bool test, write, buffer;
        float z;
        bool drawn;
        uint16_t depthAfter;
    };
    const uint16_t half = 32768;  // 0.5 * 65535 rounded
    const Case cases[] = {
        {"nearer passes and writes", true, true, true, 0.25f, true, 16384},
        {"equal passes", true, true, true, 0.5f, true, half},
        {"farther fails", true, true, true, 0.75f, false, half},
        {"no write keeps the buffer", true, false, true, 0.25f, true, half},
        {"no test draws and writes", false, true, true, 0.75f, true, 49151},
        {"neither", false, false, true, 0.75f, true, half},
        {"no depth buffer", true, true, false, 0.75f, true, 0xFFFF},
    };
    for (const Case& c : cases) {
        RasterCanvas canvas(8, 8, PixelFormat::Rgb565, c.buffer);
        Clear(canvas.target, canvas.Full(), true, 0, true, 0.5f);
        State s = PlainState();
        s.depthTest = c.test;
        s.depthWrite = c.write;
        Quad(0, 0, 8, 8, 0xFFFFFFFF, 0, 0, 1, 1, c.z).Draw(canvas.target, s, canvas.Full());
        EXPECT_EQ(canvas.Count(kWhite565), c.drawn ? 64 : 0) << c.name;
        EXPECT_EQ(canvas.DepthAt(3, 3), c.buffer ? c.depthAfter : 0xFFFF) << c.name;
    }
}

TEST(RasterDepth, InterpolatesLinearlyAcrossTheScreen) {
    RasterCanvas canvas(64, 4);
    State s = PlainState();
    s.depthWrite = true;
    Vertex v[4] = {MakeVertex(0, 0), MakeVertex(64, 0), MakeVertex(64, 4), MakeVertex(0, 4)};
    v[0].z = v[3].z = 0.0f;
    v[1].z = v[2].z = 1.0f;
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    DrawTriangles(canvas.target, s, v, 4, indices, 6, canvas.Full());
    for (int x = 0; x < 64; ++x) {
        EXPECT_NEAR(canvas.DepthAt(x, 2), x / 64.0 * 65535.0, 1.0) << x;
    }
}

// ---------------------------------------------------------------------------------------------
// Blending, colour sources, packing and dither

TEST(RasterBlend, EachModeOverAKnownBackground) {
    struct Case {
        const char* name;
        Blend blend;
        AlphaSource alpha;
        uint32_t background, source, expected;
    };
    const Case cases[] = {
        {"opaque replaces", Blend::Opaque, AlphaSource::Diffuse, 0x00FF0000, 0x800000FF, 0x000000FF},
        {"add sums", Blend::Add, AlphaSource::Diffuse, 0x00420000, 0x00008208, 0x00428208},
        {"add saturates", Blend::Add, AlphaSource::Diffuse, 0x00C6C6C6, 0x00848484, 0x00FFFFFF},
        {"alpha mix by half", Blend::AlphaMix, AlphaSource::Diffuse, 0x00FFFFFF, 0x80000000, 0x007B7D7B},
        {"alpha mix, none", Blend::AlphaMix, AlphaSource::Diffuse, 0x00FFFFFF, 0x00000000, 0x00FFFFFF},
        {"alpha one replaces", Blend::AlphaMix, AlphaSource::One, 0x00FFFFFF, 0x00000000, 0x00000000},
    };
    for (const Case& c : cases) {
        RasterCanvas canvas(4, 4);
        canvas.Fill(c.background);
        State s = PlainState();
        s.blend = c.blend;
        s.alpha = c.alpha;
        Quad(0, 0, 4, 4, c.source).Draw(canvas.target, s, canvas.Full());
        EXPECT_EQ(canvas.Rgb(1, 2), c.expected) << c.name << std::hex << " got " << canvas.Rgb(1, 2);
    }
}

// Adding black changes nothing, and a channel the source leaves at 0 keeps every pixel's level of
// it: re-reducing a pixel's own level under a dither threshold can move it a level, which would mark
// out an added picture's black surround. Over a canvas of random pixels, with black and
// keyed texels (filtered, so keyed ones weigh in as transparent black), pure red texels and a pure
// red colour, on rectangles and on spans; the channels under test must stay bit for bit.
TEST(RasterBlend, AddingNothingLeavesThePixels) {
    constexpr uint32_t kRed = 0xFFFF0000, kBlack = 0xFF000000, kKey = 0xFF00FF00;
    struct Case {
        const char* name;
        std::vector<uint32_t> texels;  // empty: no texture, the diffuse alone
        uint32_t diffuse;
        bool keyed;
        bool redMayChange;
    };
    const Case cases[] = {
        {"black texels", {kBlack}, 0xFFFFFFFF, false, false},
        {"black and keyed texels", {kBlack, kKey, kKey, kBlack, kBlack}, 0xFFFFFFFF, true, false},
        {"white texels under a black diffuse", {0xFFFFFFFF}, kBlack, false, false},
        {"black colour", {}, kBlack, false, false},
        {"red texels", {kRed}, 0xFFFFFFFF, false, true},
        {"red colour", {}, kRed, false, true},
    };
    std::mt19937 random(11);
    for (const Case& c : cases) {
        for (const PixelFormat format : {PixelFormat::Rgb565, PixelFormat::Rgb555}) {
            for (const bool rectangle : {true, false}) {
                RasterCanvas canvas(53, 24, format);  // blocks of 16, 16, 16 and 5 pixels
                for (uint16_t& p : canvas.pixels) p = uint16_t(random()) & (format == PixelFormat::Rgb555 ? 0x7FFF : 0xFFFF);
                const std::vector<uint16_t> before = canvas.pixels;
                TestTexture texture(5, 3, format, c.texels.empty() ? std::vector<uint32_t>{0} : c.texels);
                if (c.keyed) texture.SetKey(PackColour(format, kKey));
                State s = PlainState();
                s.blend = Blend::Add;
                s.depthWrite = false;
                s.dither = true;
                s.colourKey = c.keyed;
                s.minFilter = s.magFilter = Filter::Bilinear;
                if (!c.texels.empty()) {
                    s.texture = &texture.texture;
                    s.colour = ColourSource::Modulate;
                }
                Quad quad(0, 0, 53, 24, c.diffuse);
                if (!rectangle) quad.v[2].x -= 3.5f;  // not screen-aligned: drawn span by span
                quad.Draw(canvas.target, s, canvas.Full());
                const uint16_t kept = c.redMayChange ? (format == PixelFormat::Rgb555 ? 0x03FF : 0x07FF) : 0xFFFF;
                int changed = 0;
                for (size_t i = 0; i < before.size(); ++i) changed += (canvas.pixels[i] & kept) != (before[i] & kept);
                EXPECT_EQ(changed, 0) << c.name << ", format " << int(format) << (rectangle ? ", rectangle" : ", spans");
            }
        }
    }
}

// A triangle of one colour without depth work takes a blend-only span; with depth writing on, the
// same triangle goes through the general span, whose colour arithmetic is the reference. Spans of
// every length from 1 up and every start modulo the dither pattern.
TEST(RasterBlend, OneColourSpansMatchTheGeneralSpans) {
    std::mt19937 random(7);
    for (const PixelFormat format : {PixelFormat::Rgb565, PixelFormat::Rgb555}) {
        for (const Blend blend : {Blend::Opaque, Blend::Add, Blend::AlphaMix}) {
            for (const bool dither : {false, true}) {
                RasterCanvas flat(61, 40, format), general(61, 40, format);
                for (size_t i = 0; i < flat.pixels.size(); ++i) flat.pixels[i] = general.pixels[i] = uint16_t(random());
                State s = PlainState();
                s.blend = blend;
                s.dither = dither;
                for (int row = 0; row < 40; ++row) {
                    const float x0 = float(row % 7) + 0.25f, x1 = x0 + float(row + 1);
                    const uint32_t colour = uint32_t(random()) | 0x01000000u;
                    const Quad quad(x0, float(row), x1, float(row + 1), colour);
                    s.depthWrite = false;
                    quad.Draw(flat.target, s, flat.Full());
                    s.depthWrite = true;
                    quad.Draw(general.target, s, general.Full());
                }
                EXPECT_EQ(flat.pixels, general.pixels) << int(format) << " blend " << int(blend) << " dither " << dither;
            }
        }
    }
}

TEST(RasterColour, SourcesModulateTextureAndDiffuse) {
    TestTexture texture(2, 2, PixelFormat::Rgb565, {0xFF00FFFF});  // cyan texels
    struct Case {
        const char* name;
        ColourSource source;
        bool withTexture;
        uint32_t diffuse, expected;
    };
    const Case cases[] = {
        {"modulate", ColourSource::Modulate, true, 0xFFFF8200, 0x00008200},
        {"texture alone", ColourSource::Texture, true, 0xFFFF8200, 0x0000FFFF},
        {"diffuse alone", ColourSource::Diffuse, true, 0xFFFF8200, 0x00FF8200},
        {"modulate without texture draws diffuse", ColourSource::Modulate, false, 0xFFFF8200, 0x00FF8200},
    };
    for (const Case& c : cases) {
        RasterCanvas canvas(4, 4);
        State s = PlainState();
        s.colour = c.source;
        s.texture = c.withTexture ? &texture.texture : nullptr;
        Quad(0, 0, 4, 4, c.diffuse).Draw(canvas.target, s, canvas.Full());
        EXPECT_EQ(canvas.Rgb(2, 1), c.expected) << c.name << std::hex << " got " << canvas.Rgb(2, 1);
    }
}

// A white diffuse leaves the texture as it is (and the loops skip the product); any channel below
// white still dims it, even one level below: with the dither, the lowest thresholds of the 4x4
// pattern reduce 254 a level lower than 255.
TEST(RasterColour, OnlyWhiteDiffuseLeavesTheTextureAsItIs) {
    TestTexture texture(2, 2, PixelFormat::Rgb565, {0xFFFFFFFF});
    const uint16_t white = PackColour(PixelFormat::Rgb565, 0xFFFFFF);
    for (const bool rectangle : {true, false}) {
        // The white pixels of the drawing, and how many it covers (the canvas starts black).
        const auto whitePixels = [&](uint32_t diffuse, int* covered) {
            RasterCanvas canvas(16, 4);
            State s = PlainState();
            s.dither = true;
            s.texture = &texture.texture;
            Quad quad(0, 0, 16, 4, diffuse);
            if (!rectangle) quad.v[2].x += 0.5f;  // not screen-aligned: drawn span by span
            quad.Draw(canvas.target, s, canvas.Full());
            *covered = 64 - canvas.Count(0);
            return canvas.Count(white);
        };
        int covered = 0;
        EXPECT_EQ(whitePixels(0xFFFFFFFF, &covered), covered) << "rectangle " << rectangle;
        EXPECT_GE(covered, 60);
        for (const uint32_t diffuse : {0xFFFEFEFEu, 0xFFFEFFFFu, 0xFFFFFEFFu, 0xFFFFFFFEu}) {
            EXPECT_LT(whitePixels(diffuse, &covered), covered) << std::hex << diffuse << " rectangle " << rectangle;
        }
    }
}

// Colour values are carried to the nearest level at every stage, so a smooth ramp and a modulated,
// added texture come out as the exact values rounded once per stage, never a level low.
TEST(RasterColour, GouraudRampsRoundToTheNearestLevel) {
    // Horizontal and vertical 0-255 ramps whose pixel centres fall on every whole level.
    for (const bool vertical : {false, true}) {
        for (const PixelFormat format : {PixelFormat::Rgb565, PixelFormat::Rgb555}) {
            RasterCanvas canvas(vertical ? 3 : 256, vertical ? 256 : 3, format);
            const auto at = [vertical](float along, float across, uint32_t grey) {
                return vertical ? MakeVertex(across, along, grey) : MakeVertex(along, across, grey);
            };
            const Vertex v[4] = {at(0, 0, 0xFF000000), at(255, 0, 0xFFFFFFFF), at(255, 3, 0xFFFFFFFF),
                                 at(0, 3, 0xFF000000)};
            const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
            DrawTriangles(canvas.target, PlainState(), v, 4, indices, 6, canvas.Full());
            for (unsigned level = 0; level < 255; ++level) {
                for (int across = 0; across < 3; ++across) {
                    const int x = vertical ? across : int(level), y = vertical ? int(level) : across;
                    ASSERT_EQ(canvas.At(x, y), PackColour(format, level * 0x010101u))
                        << "level " << level << (vertical ? " down" : " across") << " format " << int(format);
                }
            }
        }
    }
}

// A ramp that fades to just above black at a block's last pixels: a colour stepped a little too far
// must not wrap round to full.
TEST(RasterColour, FallingRampsNeverWrapToFull) {
    struct Case {
        float left, right;  // x of the lit and the black side
        uint32_t red;
    };
    const Case cases[] = {{-181.875f, 16.40625f, 1}, {-158.0625f, 16.9921875f, 1}, {-230.375f, 16.42578125f, 6}};
    for (const Case& c : cases) {
        RasterCanvas canvas(16, 2);
        const uint32_t lit = 0xFF000000u | c.red << 16;
        const Vertex v[4] = {MakeVertex(c.left, 0, lit), MakeVertex(c.right, 0, 0xFF000000), MakeVertex(c.right, 2, 0xFF000000),
                             MakeVertex(c.left, 2, lit)};
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        DrawTriangles(canvas.target, PlainState(), v, 4, indices, 6, canvas.Full());
        for (int x = 1; x < 16; ++x) ASSERT_LE(canvas.At(x, 1), canvas.At(x - 1, 1)) << "pixel " << x << " of ramp from " << c.left;
    }
}

TEST(RasterColour, ModulatedAddRoundsEachStageToTheNearestLevel) {
    // Texel i holds 5-bit red and blue level i and 6-bit green 2i, one texel a pixel; each row
    // modulates by another diffuse colour and adds over a grey background.
    std::vector<uint32_t> texels;
    for (unsigned i = 0; i < 32; ++i) {
        const uint32_t c5 = (i << 3) | (i >> 2), g6 = ((2 * i) << 2) | ((2 * i) >> 4);
        texels.push_back(c5 << 16 | g6 << 8 | c5);
    }
    TestTexture texture(32, 1, PixelFormat::Rgb565, texels);
    const uint32_t diffuse[] = {0xFFFFFFFF, 0xFF646464, 0xFF8040C0, 0xFF0A1E32, 0xFFC8C8FF};
    constexpr int kRows = int(std::size(diffuse));
    RasterCanvas canvas(32, kRows);
    const uint32_t background = 0x00303030;
    canvas.Fill(background);
    State s = PlainState();
    s.texture = &texture.texture;
    s.colour = ColourSource::Modulate;
    s.blend = Blend::Add;
    for (int row = 0; row < kRows; ++row) {
        Quad(0, float(row), 32, float(row + 1), diffuse[row]).Draw(canvas.target, s, canvas.Full());
    }
    const uint32_t back = UnpackColour(PixelFormat::Rgb565, PackColour(PixelFormat::Rgb565, background));
    for (int row = 0; row < kRows; ++row) {
        for (int x = 0; x < 32; ++x) {
            uint32_t expected = 0;
            for (const int shift : {0, 8, 16}) {
                const unsigned texel = (texels[x] >> shift) & 0xFF, d = (diffuse[row] >> shift) & 0xFF;
                const unsigned modulated = (texel * d + 127) / 255;  // round(texel * d / 255)
                expected |= std::min(modulated + ((back >> shift) & 0xFF), 255u) << shift;
            }
            ASSERT_EQ(canvas.At(x, row), PackColour(PixelFormat::Rgb565, expected))
                << "texel " << x << " diffuse " << std::hex << diffuse[row];
        }
    }
}

TEST(RasterColour, PackAndUnpack) {
    struct Case {
        PixelFormat format;
        uint32_t argb;
        uint16_t packed;
        uint32_t unpacked;
    };
    const Case cases[] = {
        {PixelFormat::Rgb565, 0xFFFFFFFF, 0xFFFF, 0xFFFFFFFF}, {PixelFormat::Rgb555, 0xFFFFFFFF, 0x7FFF, 0xFFFFFFFF},
        {PixelFormat::Rgb565, 0x00FF0000, 0xF800, 0xFFFF0000}, {PixelFormat::Rgb555, 0x0000FF00, 0x03E0, 0xFF00FF00},
        {PixelFormat::Rgb565, 0x55555555, 0x52AA, 0xFF525552}, {PixelFormat::Rgb565, 0x00000000, 0x0000, 0xFF000000},
        {PixelFormat::Rgb565, 0x00040200, 0x0000, 0xFF000000}, {PixelFormat::Rgb565, 0x00050300, 0x0820, 0xFF080400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackColour(c.format, c.argb), c.packed) << std::hex << c.argb;
        EXPECT_EQ(UnpackColour(c.format, c.packed), c.unpacked) << std::hex << c.argb;
    }
    // Round trips are exact for every pixel value.
    for (unsigned p = 0; p < 65536; ++p) {
        ASSERT_EQ(PackColour(PixelFormat::Rgb565, UnpackColour(PixelFormat::Rgb565, uint16_t(p))), p);
        ASSERT_EQ(PackColour(PixelFormat::Rgb555, UnpackColour(PixelFormat::Rgb555, uint16_t(p))), p & 0x7FFF);
    }
}

TEST(RasterColour, DitherPatternAveragesToTheExactLevel) {
    // Over each 4x4 tile the 16 reduced values average to c * 31 / 255 (to within the pattern's step);
    // without dither every pixel holds the rounded level.
    for (unsigned c = 0; c < 256; ++c) {
        RasterCanvas canvas(4, 4);
        State s = PlainState();
        s.dither = true;
        Quad(0, 0, 4, 4, (c << 16) | (c << 8)).Draw(canvas.target, s, canvas.Full());
        int red = 0, green = 0;
        for (uint16_t p : canvas.pixels) {
            red += p >> 11;
            green += (p >> 5) & 63;
        }
        EXPECT_NEAR(red, c * 31.0 * 16 / 255, 1.0) << c;
        EXPECT_NEAR(green, c * 63.0 * 16 / 255, 1.0) << c;
        s.dither = false;
        Quad(0, 0, 4, 4, (c << 16) | (c << 8)).Draw(canvas.target, s, canvas.Full());
        EXPECT_EQ(canvas.Count(PackColour(PixelFormat::Rgb565, (c << 16) | (c << 8))), 16) << c;
    }
}

// ---------------------------------------------------------------------------------------------
// Texturing

// Draws `texture` over a w x h canvas with the texture corners (u0, v0)-(u1, v1). With `centred` the
// quad is moved up and left by half a pixel, so pixel x samples u0 + (u1 - u0) * (x + 0.5) / w.
RasterCanvas DrawTextured(const Texture& texture, int w, int h, Filter filter, Address address, float u0, float v0,
                          float u1, float v1, bool key = false, uint32_t background = 0, bool centred = false) {
    RasterCanvas canvas(w, h);
    canvas.Fill(background);
    State s = PlainState();
    s.colour = ColourSource::Texture;
    s.texture = &texture;
    s.minFilter = s.magFilter = filter;
    s.address = address;
    s.colourKey = key;
    const float shift = centred ? 0.5f : 0.0f;
    Quad(-shift, -shift, w - shift, h - shift, 0xFFFFFFFF, u0, v0, u1, v1).Draw(canvas.target, s, canvas.Full());
    return canvas;
}

TEST(RasterTexture, PointSamplingTakesTheTexelUnderTheCentre) {
    // A 3 x 2 texture with distinct texels; each case lists the texel index expected per column.
    std::vector<uint32_t> colours = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFF00, 0x00FF00FF, 0x00FFFFFF};
    TestTexture texture(3, 2, PixelFormat::Rgb565, colours);
    struct Case {
        const char* name;
        Address address;
        float u0, u1;
        int expected[6];
    };
    const Case cases[] = {
        {"one to two", Address::Wrap, 0, 1, {0, 0, 1, 1, 2, 2}},
        {"wrap repeats", Address::Wrap, 0, 2, {0, 1, 2, 0, 1, 2}},
        {"wrap below zero", Address::Wrap, -1, 1, {0, 1, 2, 0, 1, 2}},
        {"clamp holds the edges", Address::Clamp, -1, 2, {0, 0, 0, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        const RasterCanvas canvas =
            DrawTextured(texture.texture, 6, 2, Filter::Point, c.address, c.u0, 0, c.u1, 1, false, 0, true);
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(canvas.At(x, 0), texture.texels[c.expected[x]]) << c.name << " column " << x;
            EXPECT_EQ(canvas.At(x, 1), texture.texels[3 + c.expected[x]]) << c.name << " column " << x;
        }
    }
}

TEST(RasterTexture, BilinearWeighsTheFourNearestTexels) {
    // Black and white texels; 4 pixels per texel, wrap: the values ramp across texel centres.
    TestTexture texture(2, 1, PixelFormat::Rgb565, {0x00000000, 0x00FFFFFF});
    const RasterCanvas wrap = DrawTextured(texture.texture, 8, 1, Filter::Bilinear, Address::Wrap, 0, 0, 1, 1);
    const RasterCanvas clamp = DrawTextured(texture.texture, 8, 1, Filter::Bilinear, Address::Clamp, 0, 0, 1, 1);
    // Pixel x samples u = x / 8, i.e. texel position x / 4 - 0.5.
    const double wrapExpected[8] = {0.5, 0.25, 0.0, 0.25, 0.5, 0.75, 1.0, 0.75};
    const double clampExpected[8] = {0.0, 0.0, 0.0, 0.25, 0.5, 0.75, 1.0, 1.0};
    for (int x = 0; x < 8; ++x) {
        EXPECT_NEAR((wrap.Rgb(x, 0) & 0xFF) / 255.0, wrapExpected[x], 0.02) << x;
        EXPECT_NEAR((clamp.Rgb(x, 0) & 0xFF) / 255.0, clampExpected[x], 0.02) << x;
    }
}

TEST(RasterTexture, NoKeyedColourEverReachesTheScreen) {
    // Red and cyan texels in a 5 x 3 pattern; cyan is the key.
    std::vector<uint32_t> colours;
    for (int i = 0; i < 15; ++i) colours.push_back(i % 2 ? 0x0000FFFF : 0x00FF0000);
    TestTexture texture(5, 3, PixelFormat::Rgb565, colours);
    texture.SetKey(PackColour(PixelFormat::Rgb565, 0x0000FFFF));
    const uint32_t background = 0x00000080;
    for (Filter filter : {Filter::Point, Filter::Bilinear}) {
        for (Address address : {Address::Wrap, Address::Clamp}) {
            const RasterCanvas canvas =
                DrawTextured(texture.texture, 37, 23, filter, address, -0.3f, -0.2f, 1.7f, 1.4f, true, background);
            int drawn = 0, dropped = 0;
            for (int y = 0; y < 23; ++y) {
                for (int x = 0; x < 37; ++x) {
                    const uint32_t rgb = canvas.Rgb(x, y);
                    if (rgb == 0x84) {
                        ++dropped;  // the background (blue 0x80 reduced to 5 bits)
                        continue;
                    }
                    ++drawn;
                    ASSERT_EQ(rgb & 0x00FFFF, 0u) << "green or blue at " << x << "," << y << ": " << std::hex << rgb;
                }
            }
            EXPECT_GT(drawn, 100);
            EXPECT_GT(dropped, 100);
        }
    }
}

TEST(RasterTexture, PerspectiveDividesAcrossTheSpan) {
    // Left texel black, right texel white; the quad's right side is four times farther away, so
    // u reaches 0.5 at 80% of the width (an affine map would cross at 50%).
    TestTexture texture(2, 1, PixelFormat::Rgb565, {0x00000000, 0x00FFFFFF});
    RasterCanvas canvas(64, 2);
    State s = PlainState();
    s.colour = ColourSource::Texture;
    s.texture = &texture.texture;
    Vertex v[4] = {MakeVertex(0, 0, 0xFFFFFFFF, 0, 0), MakeVertex(64, 0, 0xFFFFFFFF, 1, 0),
                   MakeVertex(64, 2, 0xFFFFFFFF, 1, 1), MakeVertex(0, 2, 0xFFFFFFFF, 0, 1)};
    v[1].rhw = v[2].rhw = 0.25f;
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    DrawTriangles(canvas.target, s, v, 4, indices, 6, canvas.Full());
    int firstWhite = -1;
    for (int x = 0; x < 64 && firstWhite < 0; ++x) {
        if (canvas.At(x, 1) == kWhite565) firstWhite = x;
    }
    EXPECT_NEAR(firstWhite, 51.2, 1.0);
}

}  // namespace
