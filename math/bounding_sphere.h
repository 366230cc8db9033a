#pragma once
#include "math/vector3.h"

// A sphere for point tests: x, y, z the centre, w the radius. Owners overwrite the centre with
// their position before each test, so only the fitted radius persists.
struct BoundingSphere : Vector3 {
    // Centre (cx, cy, cz); radius = the largest distance from it to any of `count` vertices
    // (32 bytes apart, each starting with x, y, z), then multiplied by `scale`.
    void Fit(float cx, float cy, float cz, const void* vertices, int count, float scale);
};

// 1 and depth = radius - distance when the point is strictly inside; 0 and depth = 0 otherwise
// (a point on the surface is outside; a sphere of radius 0 holds nothing).
int PointInSphere(float x, float y, float z, const BoundingSphere& sphere, float& depth);

// Whether `point` is strictly inside `sphere` once the sphere is centred on `centre` (its owner's
// position); the centre stays written into the sphere.
bool PointInSphereAt(const Vector3& point, BoundingSphere& sphere, const Vector3& centre);
