// Which pixel loops an x86-64 build runs.

#include "platform/graphics/raster/loop_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/raster/rasterizer.h"
#include "platform/graphics/raster/span_setup.h"

using namespace raster;
using namespace raster::detail;

namespace {

// The AVX2 loops are compiled with BMI1 and BMI2 as well: a processor (or virtual machine) that
// reports AVX2 without them must not run them.
TEST(RasterLoopChoice, WideLoopsNeedEveryFeatureTheyAreBuiltFor) {
    struct Case {
        const char* name;
        CpuFeatures cpu;
        const char* noAvx2;
        bool wide;
    };
    const Case cases[] = {
        {"all three", {true, true, true}, nullptr, true},
        {"AVX2 without BMI1", {true, false, true}, nullptr, false},
        {"AVX2 without BMI2", {true, true, false}, nullptr, false},
        {"BMI without AVX2", {false, true, true}, nullptr, false},
        {"turned off by the environment", {true, true, true}, "1", false},
        {"variable empty", {true, true, true}, "", true},
        {"variable 0", {true, true, true}, "0", true},
    };
    for (const Case& c : cases) EXPECT_EQ(WideLoopsAllowed(c.cpu, c.noAvx2), c.wide) << c.name;
}

// The run with QUORVIK_RASTER_NO_AVX2 set must really draw with the SSE2 loops, or it compares the
// AVX2 loops with themselves.
TEST(RasterLoopChoice, EnvironmentKeepsDrawsToSse2) {
    const char* value = std::getenv(kNoAvx2Variable);
    const std::string loops = PixelLoopsName();
    if (value && std::string(value) == "1") {
        EXPECT_EQ(loops, "SSE2");
    } else {
        EXPECT_TRUE(loops == "SSE2" || loops == "AVX2") << loops;
    }
}

// The two builds do their per-span work differently (AVX2 works out four colour planes' steps at
// once), but must draw the same pixels and depths. Random spans on random planes, colours that ramp
// either way by steps of all sizes (some just past a 1/256 level, where a step rounded the wrong way
// moves the ramp's lanes), running off both ends of 0..255 or not finite.
TEST(RasterLoopChoice, Avx2AndSse2SpansDrawTheSamePixels) {
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("bmi") || !__builtin_cpu_supports("bmi2")) {
        GTEST_SKIP() << "no AVX2 here";
    }
    constexpr int kWidth = 64, kRows = 4;
    std::vector<uint16_t> texels(32 * 16);
    std::mt19937 random(20261216);
    for (uint16_t& t : texels) t = uint16_t(random());
    const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    const auto colourPlane = [&](int kind) {
        Plane p;
        p.base = uniform(-20.0, 275.0);
        switch (kind % 4) {
            case 0: p.dx = uniform(-129.6, -128.4) / 65536.0; break;  // about -1/256 level a pixel, held for 16.16
            case 1: p.dx = uniform(128.4, 129.6) / 65536.0; break;
            case 2: p.dx = uniform(-9.0, 9.0); break;
            default: p.dx = uniform(-0.05, 0.05); break;
        }
        p.dy = uniform(-3.0, 3.0);
        if (kind % 16 == 7) p.base = std::numeric_limits<double>::quiet_NaN();
        return p;
    };
    struct Mode {
        const char* name;
        TexMode tex;
        Address address;
        bool key;
        Blend blend;
        DepthMode depth;
    };
    const Mode modes[] = {
        {"gouraud opaque", TexMode::None, Address::Wrap, false, Blend::Opaque, DepthMode::TestWrite},
        {"gouraud mix", TexMode::None, Address::Wrap, false, Blend::AlphaMix, DepthMode::None},
        {"bilinear wrapped, depth", TexMode::Bilinear, Address::Wrap, false, Blend::Opaque, DepthMode::TestWrite},
        {"bilinear clamped keyed add", TexMode::Bilinear, Address::Clamp, true, Blend::Add, DepthMode::None},
        {"point mix", TexMode::Point, Address::Wrap, false, Blend::AlphaMix, DepthMode::Test},
    };
    for (const Mode& mode : modes) {
        const int index = SpanIndex(mode.tex, mode.address, mode.key, mode.blend, mode.depth);
        for (int trial = 0; trial < 400; ++trial) {
            std::vector<uint16_t> pixels[2], depth[2];
            for (int b = 0; b < 2; ++b) {
                pixels[b].assign(kWidth * kRows, uint16_t(0x5AA5 + trial));
                depth[b].assign(kWidth * kRows, uint16_t(0x8000 + 97 * trial));
            }
            detail::Setup s;
            s.pitch = s.depthPitch = kWidth * 2;
            s.clipRight = kWidth;
            s.dither = trial % 3 != 0;
            s.channels = trial % 2 ? kChannels565 : kChannels555;
            s.texels = reinterpret_cast<const uint8_t*>(texels.data());
            s.texPitch = 64;
            s.texWidth = 32;
            s.texHeight = 16;
            s.colourKey = texels[trial % texels.size()];
            s.z = {uniform(0.2, 0.8), uniform(-0.01, 0.01), 0.0};
            s.q = {uniform(0.5, 2.0), uniform(-0.01, 0.01), uniform(-0.01, 0.01)};
            s.uq = {uniform(-2.0, 2.0), uniform(-0.2, 0.2), uniform(-0.2, 0.2)};
            s.vq = {uniform(-2.0, 2.0), uniform(-0.2, 0.2), uniform(-0.2, 0.2)};
            if (trial % 4 == 1) {
                // Every pixel of the span on the same texel rows, the columns close together: a row
                // of a sheet seen edge on, whose texels the wide loops read as runs of a row.
                s.q.dx = s.vq.dx = 0.0;
                s.uq.dx = uniform(-0.03, 0.03);
            }
            s.red = colourPlane(trial);
            s.green = colourPlane(trial + 1);
            s.blue = colourPlane(trial + 2);
            s.alpha = colourPlane(trial + 3);
            const int x0 = int(random() % 40), x1 = x0 + 1 + int(random() % (kWidth - x0));
            const int y = int(random() % kRows);  // the dither pattern's rows
            const SpanTable* tables[2] = {&Avx2Spans(), &Sse2Spans()};
            for (int b = 0; b < 2; ++b) {
                s.pixels = reinterpret_cast<uint8_t*>(pixels[b].data());
                s.depth = reinterpret_cast<uint8_t*>(depth[b].data());
                tables[b]->spans[index](s, y, x0, x1);
            }
            for (int x = 0; x < kWidth * kRows; ++x) {
                ASSERT_EQ(pixels[0][x], pixels[1][x]) << mode.name << ", trial " << trial << ", pixel " << x % kWidth
                                                      << " of row " << x / kWidth << ", span " << x0 << " to " << x1;
                ASSERT_EQ(depth[0][x], depth[1][x]) << mode.name << ", trial " << trial << ", depth " << x;
            }
        }
    }
}

}  // namespace
