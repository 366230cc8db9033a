// Which pixel loops an x86-64 build runs.

#include "platform/graphics/raster/loop_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/graphics/raster/rasterizer.h"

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

}  // namespace
