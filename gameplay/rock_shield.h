#pragma once
// A drifting rock in front of the ship that absorbs shots from both sides, shrinking a little with
// each hit until it bursts; restored at every wave.

#include <cstdint>

#include "math/vector3.h"
#include "render/model_instance.h"

struct RockShield {
    static constexpr uint32_t kHits = 6;

    ModelInstance instance;
    Vector3 velocity;          // drift per unit of speed; whole numbers, not normalised
    float speed = 0.0f;
    // The drift box: the start position plus and minus 1 in x and z.
    float minX = 0.0f, maxZ = 0.0f, maxX = 0.0f, minZ = 0.0f;
    uint8_t active = 0;        // present and solid
    uint32_t hitsLeft = 0;

    void Release();
};
