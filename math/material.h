#pragma once
#include "math/colour_value.h"

// The device's material record: 68 bytes, colours then the specular power.
struct Material {
    ColourValue diffuse;
    ColourValue ambient;
    ColourValue specular;
    ColourValue emissive;
    float power = 0.0f;
};
static_assert(sizeof(Material) == 68, "material records are 68 bytes");
