#pragma once
#include <cstdint>

#include "math/colour_value.h"

enum LightType : uint32_t { LightPoint = 1, LightSpot = 2, LightDirectional = 3 };

// One light as the device takes it (SetLight). Point lights use position, range and the three
// attenuation factors (1 / (a0 + a1 d + a2 d^2)); directional lights use direction, which the
// device normalises. Spot lights are lit as point lights (the game has none).
struct LightRecord {
    uint32_t type = LightPoint;
    ColourValue diffuse;
    ColourValue specular;
    ColourValue ambient;
    float position[3] = {};
    float direction[3] = {};
    float range = 0.0f;
    float falloff = 0.0f;
    float attenuation0 = 0.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    float theta = 0.0f;
    float phi = 0.0f;
};
