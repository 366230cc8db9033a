#pragma once
// "path" chunk: a list of points. Nothing in the game consumes paths; they are read and released.

#include <cstdint>
#include <cstdio>

#include "diag/owned.h"

class SceneTextReader;

struct PathPoint {
    float x, y, z;
};

struct PathPayload {
    uint32_t pointCount = 0;
    OwnedArray<PathPoint> points;

    // Frees the points: an owned array is never left behind.
    void Release();
    bool Read(SceneTextReader& reader);
    // The layout Read expects; nothing in the game writes paths.
    void Write(FILE* file) const;
};
