#pragma once
// The pre-transformed vertex layout kFvfScreenVertex (0x1C4), 32 bytes: screen x, y in pixels
// (pixel centres at integers), depth z 0..1, rhw = 1/w, diffuse and specular 0xAARRGGBB, u, v.
// Drawn without transformation or lighting; the rasterizer's own vertex record is this layout.

#include "platform/graphics/raster/rasterizer.h"

using ScreenVertex = raster::Vertex;
