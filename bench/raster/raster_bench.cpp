// The cost of one representative play frame in the software rasterizer: a full-screen perspective
// textured backdrop, 60 lit textured models of 50 to 200 triangles, 150 additive colour-keyed glyph
// and flare quads and a full-screen half-dark fade, from pre-transformed vertices, at 640 x 480 and
// 1280 x 960, on one thread and in row blocks on two threads. Mpix/s counts screen pixels per second;
// the fill benchmark counts drawn pixels of a bilinear, depth-tested fill.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/graphics/raster/row_block_workers.h"
#include "platform/graphics/raster/rasterizer.h"

using namespace raster;

namespace {

// Pairs a texel buffer with the Texture that describes it. The Texture holds a raw pointer into
// texels, so the buffer must not grow, and a copied object's texture would still point at the
// original's texels.
struct OwnedTexture {
    std::vector<uint16_t> texels;
    Texture texture;
    OwnedTexture(int w, int h, bool keyed, unsigned seed) : texels(size_t(w) * h) {
        std::mt19937 random(seed);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Packs 5 bits of red, 6 of green and 5 of random blue. At x = 1, y = 0 red is 7
                // and green is 1, giving 7 << 11 | 1 << 5 = 14368 plus the blue bits.
                uint16_t t = uint16_t(((x * 7 + y * 3) & 31) << 11 | ((x ^ y) & 63) << 5 | (random() & 31));
                // Holes are blocks 3 texels wide and 2 tall, one block in three along each row and
                // shifted from row to row, so about a third of a keyed texture is skipped.
                if (keyed && ((x / 3 + y / 2) % 3 == 0)) t = 0x07FF;  // cyan holes
                texels[size_t(y) * w + x] = t;
            }
        }
        texture.texels = texels.data();
        texture.width = w;
        texture.height = h;
        // The pitch is in bytes, at two bytes a texel.
        texture.pitch = w * 2;
        texture.hasColourKey = keyed;
        texture.colourKey = 0x07FF;
    }
};

// Owns everything a frame's commands refer to: textures, vertices, indices and the target's pixel
// and depth buffers. Target and commands keep raw pointers into these members, so a Frame must
// stay in place and its vectors must not grow after Build.
struct Frame {
    int width, height;
    std::vector<uint16_t> pixels, depth;
    Target target;
    OwnedTexture backdropTexture{256, 256, false, 1}, modelTexture{64, 64, false, 2};
    OwnedTexture glyphTexture{16, 16, true, 3}, flareTexture{64, 64, true, 4};
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<DrawCommand> commands;
    // Draw ranges recorded first, pointers fixed once the vectors stop growing.
    struct Range {
        size_t firstVertex, vertexCount, firstIndex, indexCount;
    };
    // ranges[i] belongs to commands[i] only until Build puts the clear in front.
    std::vector<Range> ranges;

    Frame(int w, int h) : width(w), height(h), pixels(size_t(w) * h), depth(size_t(w) * h) {
        target.pixels = pixels.data();
        target.width = w;
        target.height = h;
        target.pitch = w * 2;
        target.depth = depth.data();
        target.depthPitch = w * 2;
        Build();
    }

    // Stores offsets instead of pointers, because later inserts may reallocate both vectors.
    // Indices stay relative to the draw's own first vertex, so 16 bits suffice however many
    // vertices the whole frame holds.
    void AddDraw(const State& state, const std::vector<Vertex>& v, const std::vector<uint16_t>& i) {
        ranges.push_back({vertices.size(), v.size(), indices.size(), i.size()});
        vertices.insert(vertices.end(), v.begin(), v.end());
        indices.insert(indices.end(), i.begin(), i.end());
        DrawCommand c;
        c.state = state;
        c.rect = {0, 0, width, height};
        commands.push_back(c);
    }

    // Different rhw values at top and bottom make the texture mapping perspective; equal values
    // make it flat.
    void AddQuad(const State& state, float x0, float y0, float x1, float y1, uint32_t diffuse, float z, float rhwTop,
                 float rhwBottom, float u1, float v1) {
        std::vector<Vertex> v = {{x0, y0, z, rhwTop, diffuse, 0, 0, 0},
                                 {x1, y0, z, rhwTop, diffuse, 0, u1, 0},
                                 {x1, y1, z, rhwBottom, diffuse, 0, u1, v1},
                                 {x0, y1, z, rhwBottom, diffuse, 0, 0, v1}};
        // Corners run clockwise on screen from the top left, and the two triangles share the
        // diagonal from corner 0 to corner 2.
        AddDraw(state, v, {0, 1, 2, 2, 3, 0});
    }

    // A sphere of `stacks` x `slices` cells projected around (cx, cy); back faces run counter-clockwise.
    void AddModel(const State& state, float cx, float cy, float radius, int stacks, int slices, unsigned seed) {
        std::vector<Vertex> v;
        std::vector<uint16_t> idx;
        const float distance = 4.0f;
        for (int i = 0; i <= stacks; ++i) {
            const float phi = float(M_PI) * i / stacks;
            // Both loops include their end value: the last column repeats the first position with
            // u = 1, so the texture closes at the seam. A 5 x 5 sphere has 36 vertices and 50
            // triangles.
            for (int j = 0; j <= slices; ++j) {
                // The seed is added as an angle in radians, which turns each model differently.
                const float theta = 2.0f * float(M_PI) * j / slices + seed;
                const float X = std::sin(phi) * std::cos(theta), Y = std::cos(phi), Z = std::sin(phi) * std::sin(theta);
                // Z lies in [-1, 1], so w lies in [3, 5] and the divisions by it cannot fail. The
                // depth made from the same Z stays between 0.275 and 0.325, in front of the
                // backdrop at 0.99.
                const float w = Z + distance;
                const float light = std::max(0.2f, 0.6f - 0.5f * X + 0.4f * Y);
                const uint32_t c = uint32_t(light * 255);
                v.push_back({cx + radius * distance * X / w, cy - radius * distance * Y / w, 0.3f + 0.1f * Z / distance,
                             1.0f / w, 0xFF000000u | c << 16 | c << 8 | (c * 3 / 4), 0, float(j) / slices,
                             float(i) / stacks});
            }
        }
        for (int i = 0; i < stacks; ++i) {
            for (int j = 0; j < slices; ++j) {
                // A row holds slices + 1 vertices. With 5 slices, cell i = 1, j = 2 has a = 8 and
                // b = 9, and below them c = 14 and d = 15.
                const uint16_t a = uint16_t(i * (slices + 1) + j), b = uint16_t(a + 1), c = uint16_t(a + slices + 1),
                               d = uint16_t(c + 1);
                idx.insert(idx.end(), {a, b, d, d, c, a});
            }
        }
        AddDraw(state, v, idx);
    }

    // Queues the draws from back to front, then fixes their pointers. BM_FramePart selects
    // commands by position, so adding, removing or reordering draws here means changing its
    // argument ranges too.
    void Build() {
        // Positions are laid out for a 640-wide screen and scaled, so 1280 x 960 shows the same
        // scene at s = 2.
        const float s = width / 640.0f;
        State backdrop;
        backdrop.texture = &backdropTexture.texture;
        backdrop.minFilter = backdrop.magFilter = Filter::Bilinear;
        backdrop.cull = Cull::None;
        // The rhw of 0.2 at the top and 1.0 at the bottom makes the upper edge five times as far
        // away as the lower one.
        AddQuad(backdrop, 0, 0, float(width), float(height), 0xFFE0E0E0, 0.99f, 0.2f, 1.0f, 4.0f, 4.0f);

        State model;
        model.texture = &modelTexture.texture;
        model.minFilter = model.magFilter = Filter::Bilinear;
        // One fixed-seed generator serves both models and flares, so changing how many numbers the
        // models draw also moves the flares.
        std::mt19937 random(5);
        for (int m = 0; m < 60; ++m) {
            const int stacks = 5 + int(random() % 6), slices = 5 + int(random() % 6);  // 50 to 200 triangles
            AddModel(model, float(40 + random() % 560) * s, float(40 + random() % 300) * s, (14.0f + random() % 16) * s,
                     stacks, slices, unsigned(m));
        }

        State glyph;
        glyph.texture = &glyphTexture.texture;
        glyph.minFilter = glyph.magFilter = Filter::Point;
        glyph.colourKey = true;
        glyph.blend = Blend::Add;
        glyph.depthTest = glyph.depthWrite = false;
        for (int g = 0; g < 120; ++g) {
            // Thirty glyphs to a row, four rows. Glyph 31 is the second of the second row: x = 40,
            // y = 418 before scaling.
            const float x = (20 + (g % 30) * 20) * s, y = (400 + (g / 30) * 18) * s;
            AddQuad(glyph, x, y, x + 16 * s, y + 16 * s, 0xFFFFD080, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f);
        }
        // Starts from the glyph state, so flares are also keyed, additive and independent of
        // depth.
        State flare = glyph;
        flare.texture = &flareTexture.texture;
        flare.minFilter = flare.magFilter = Filter::Bilinear;
        flare.address = Address::Clamp;
        for (int f = 0; f < 30; ++f) {
            // Flares are 24 to 71 units wide and may cross the right or bottom edge: 579 + 71 =
            // 650.
            const float x = float(random() % 580) * s, y = float(random() % 420) * s, size = (24 + random() % 48) * s;
            AddQuad(flare, x, y, x + size, y + size, 0xFF806040, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f);
        }

        State fade;
        fade.colour = ColourSource::Diffuse;
        fade.blend = Blend::AlphaMix;
        fade.depthTest = fade.depthWrite = false;
        AddQuad(fade, 0, 0, float(width), float(height), 0x80000000, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f);

        // Runs once all draws are queued, when the vectors have stopped growing, and before the
        // clear is inserted, which would shift commands against ranges.
        for (size_t i = 0; i < commands.size(); ++i) {
            commands[i].vertices = vertices.data() + ranges[i].firstVertex;
            commands[i].vertexCount = int(ranges[i].vertexCount);
            commands[i].indices = indices.data() + ranges[i].firstIndex;
            commands[i].indexCount = int(ranges[i].indexCount);
        }
        DrawCommand clear;
        clear.kind = DrawCommand::Kind::Clear;
        clear.rect = {0, 0, width, height};
        clear.clearColour = clear.clearDepth = true;
        clear.colour = 0x55555555;
        clear.depth = 1.0f;
        commands.insert(commands.begin(), clear);
    }
};

void ReportScreenRate(benchmark::State& state, const Frame& frame) {
    // The library multiplies this per-frame value by the iteration count and divides by the time.
    // At 640 x 480 it is 0.3072, so 1000 frames in 2 seconds report 153.6.
    state.counters["Mpix/s"] = benchmark::Counter(frame.width * frame.height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PlayFrame(benchmark::State& state) {
    Frame frame(int(state.range(0)), int(state.range(0)) * 3 / 4);
    for (auto _ : state) {
        DrawCommandsInRows(frame.target, frame.commands.data(), int(frame.commands.size()), 0, frame.height);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
    ReportScreenRate(state, frame);
}
BENCHMARK(BM_PlayFrame)->Arg(640)->Arg(1280)->Unit(benchmark::kMillisecond);

void BM_PlayFrameTwoThreads(benchmark::State& state) {
    Frame frame(int(state.range(0)), int(state.range(0)) * 3 / 4);
    // Done once, outside the timed loop, so its cost is not part of the figure.
    for (DrawCommand& command : frame.commands) BoundRows(command);
    RowBlockWorkers workers;
    workers.Init(2);
    for (auto _ : state) {
        workers.Draw(frame.target, frame.commands.data(), int(frame.commands.size()));
        benchmark::DoNotOptimize(frame.pixels.data());
    }
    workers.Release();
    ReportScreenRate(state, frame);
}
// Wall-clock time is needed because the default, the main thread's CPU time, would leave out work
// done on another thread.
BENCHMARK(BM_PlayFrameTwoThreads)->Arg(640)->Arg(1280)->Unit(benchmark::kMillisecond)->UseRealTime();

// One part of the frame alone: command `index` (after the clear) at 640 x 480, to see where time goes.
void BM_FramePart(benchmark::State& state) {
    Frame frame(640, 480);
    // The range is half-open and command 0 is the clear: {2, 62} times the 60 models.
    const int first = int(state.range(0)), last = int(state.range(1));
    // Draws a whole frame first, so the timed part works on the pixels and depth of a finished
    // frame from its first iteration.
    DrawCommandsInRows(frame.target, frame.commands.data(), int(frame.commands.size()), 0, frame.height);
    for (auto _ : state) {
        DrawCommandsInRows(frame.target, frame.commands.data() + first, last - first, 0, frame.height);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}
// Clear; backdrop; 60 models; 120 glyphs; 30 flares; fade.
BENCHMARK(BM_FramePart)->Args({0, 1})->Args({1, 2})->Args({2, 62})->Args({62, 182})->Args({182, 212})->Args({212, 213})
    ->Unit(benchmark::kMicrosecond);

// Fill rate: full-screen bilinear, modulated, depth-tested quads (each passes the depth test).
void BM_FillBilinearDepth(benchmark::State& state) {
    Frame frame(640, 480);
    State s;
    s.texture = &frame.modelTexture.texture;
    s.minFilter = s.magFilter = Filter::Bilinear;
    // With depth writes off, the buffer keeps its cleared 1.0, and the quad at 0.5 passes again in
    // every iteration after a single Clear.
    s.depthWrite = false;
    s.cull = Cull::None;
    // Equal rhw means no perspective. Across the width, 7.3 repeats of 64 texels cover 640 pixels,
    // about 0.73 texels a pixel, so the texture is magnified.
    const Vertex v[4] = {{0, 0, 0.5f, 1, 0xFFC0C0C0, 0, 0, 0}, {640, 0, 0.5f, 1, 0xFFC0C0C0, 0, 7.3f, 0},
                         {640, 480, 0.5f, 1, 0xFFC0C0C0, 0, 7.3f, 5.1f}, {0, 480, 0.5f, 1, 0xFFC0C0C0, 0, 0, 5.1f}};
    const uint16_t idx[6] = {0, 1, 2, 2, 3, 0};
    Clear(frame.target, {0, 0, 640, 480}, true, 0, true, 1.0f);
    for (auto _ : state) {
        DrawTriangles(frame.target, s, v, 4, idx, 6, {0, 0, 640, 480});
        benchmark::DoNotOptimize(frame.pixels.data());
    }
    state.counters["Mpix/s"] = benchmark::Counter(640 * 480 / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FillBilinearDepth)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
