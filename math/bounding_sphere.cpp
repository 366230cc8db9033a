/*
 * Fits a radius around vertices and tests points against the sphere. Fit leaves the radius in w,
 * and PointInSphereAt changes only the centre, so a moving owner needs no new fit.
 */
#include "math/bounding_sphere.h"

#include <cmath>
#include <cstring>

void BoundingSphere::Fit(float cx, float cy, float cz, const void* vertices, int count,
                         float scale) {
    x = cx;
    y = cy;
    z = cz;
    float radius = 0.0f;
    const auto* vertex = static_cast<const unsigned char*>(vertices);
    for (int i = 0; i < count; ++i, vertex += 32) {
        float p[3];
        // Copying the bytes puts no alignment demand on the untyped vertex buffer.
        std::memcpy(p, vertex, sizeof p);
        const double dx = p[0] - cx, dy = p[1] - cy, dz = p[2] - cz;
        const float d = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
        if (d > radius) radius = d;
    }
    // A farthest vertex at 5 with a scale of 0.8 gives 4; with no vertices the radius is 0.
    w = radius * scale;
}

int PointInSphere(float x, float y, float z, const BoundingSphere& sphere, float& depth) {
    const double dx = double(sphere.x) - x, dy = double(sphere.y) - y, dz = double(sphere.z) - z;
    const float d = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    if (d < sphere.w) {
        // Radius 5 and distance 3 give a depth of 2.
        depth = sphere.w - d;
        return 1;
    }
    depth = 0.0f;
    return 0;
}

bool PointInSphereAt(const Vector3& point, BoundingSphere& sphere, const Vector3& centre) {
    sphere.x = centre.x;
    sphere.y = centre.y;
    sphere.z = centre.z;
    float depth = 0.0f;
    return PointInSphere(point.x, point.y, point.z, sphere, depth) != 0;
}
