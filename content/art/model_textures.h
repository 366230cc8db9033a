#pragma once
// Model textures: pictures of at most 256 × 256 pixels in "Data\textures\", named in a model by
// their file name alone. Also the painting recipes several models share.

#include <cstdint>

#include "content/art/rgb_image.h"

inline constexpr int kMaxModelTexture = 256;

// Writes "Data\textures\<name>"; refuses (false, said on stderr) a picture larger than a model
// texture may be.
bool WriteModelTexture(const char* name, const RgbImage& image);

// Tileable hull plating: plates of slightly varied shade, dark seams and rivets.
RgbImage PaintHullPlates(int size, Rgb base, Rgb seam, int platesAcross, uint32_t seed);
// Tileable organic skin: mottled between `dark` and `light`, with rounded spots of `spot`.
RgbImage PaintSkin(int width, int height, Rgb dark, Rgb light, Rgb spot, float spotAmount, uint32_t seed);
// An eyeball for a sphere whose front (+z) sits at u = 0.25, v = 0.5.
RgbImage PaintEyeball(int size, Rgb iris);
// A glowing bolt: bright core along v = 0.5 fading to `edge` at the top and bottom rows.
RgbImage PaintBolt(int width, int height, Rgb core, Rgb edge, uint32_t seed);
