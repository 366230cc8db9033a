#pragma once
// The request for a capsule roll that a dying alien leaves for the next capsule update, and the
// cumulative per-mille thresholds of the four kinds.

#include <cstdint>

#include "math/vector3.h"

struct CapsuleDrop {
    uint8_t requested = 0;     // one roll however many aliens died since the last update
    Vector3 position;          // where the last of them died
    float thresholds[4] = {};  // cumulative: 5, 50, 95, 100 per mille after start-up
};
