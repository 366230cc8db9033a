// The portable copy of the rasterizer's tests must draw with the portable loops, or it proves nothing.

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/raster/rasterizer.h"

TEST(RasterLoopChoice, PortableBuildDrawsWithPortableLoops) { EXPECT_EQ(std::string(raster::PixelLoopsName()), "portable"); }
