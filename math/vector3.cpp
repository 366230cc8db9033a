/*
 * Sets, measures, normalises and crosses vectors, with w carrying the length between steps.
 */
#include "math/vector3.h"

#include <cmath>

void Vector3::Set(float nx, float ny, float nz, float nw) {
    x = nx;
    y = ny;
    z = nz;
    w = nw;
}

void Vector3::ComputeLength() {
    // Squared in double, a component of 1e30 gives 1e60, which float could not hold.
    w = static_cast<float>(std::sqrt(double(x) * x + double(y) * y + double(z) * z));
}

void Vector3::Normalize() {
    if (w == 0.0f) return;
    x /= w;
    y /= w;
    z /= w;
    w = 1.0f;
}

void Cross(const Vector3& a, const Vector3& b, Vector3& out) {
    // All three are computed before any is stored, so out may be a or b.
    const float cx = a.y * b.z - a.z * b.y;
    const float cy = a.z * b.x - a.x * b.z;
    const float cz = a.x * b.y - a.y * b.x;
    out.x = cx;
    out.y = cy;
    out.z = cz;
}
