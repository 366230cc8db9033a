#pragma once
// Space scenery painted into pictures: nebulae, star fields and planets. Shared by the title
// picture, the backdrop model's textures and the splash pictures.

#include <cstdint>

#include "content/art/rgb_image.h"

struct NebulaColours {
    Rgb deep;    // the darkest sky
    Rgb cloud;   // the body of the clouds
    Rgb bright;  // their brightest wisps
};

// Fills the picture with clouds of fractal noise. The picture's pixel (x, y) samples the noise at
// ((x + offsetX) / scale, (y + offsetY) / scale), so neighbouring pictures painted with offsets
// line up; period > 0 makes the noise repeat every `period` noise units.
void PaintNebula(RgbImage& image, const NebulaColours& colours, float scale, float offsetX, float offsetY,
                 uint32_t seed, float strength);
// Scatters stars: `count` of them, most faint and small, a few bright with soft halos.
void PaintStars(RgbImage& image, int count, uint32_t seed, float brightness);
// A lit planet disc centred at (cx, cy) with an atmosphere rim; light comes from (lightX, lightY)
// (a direction on the picture, not normalised).
void PaintPlanet(RgbImage& image, float cx, float cy, float radius, Rgb land, Rgb sea, Rgb air,
                 float lightX, float lightY, uint32_t seed);
