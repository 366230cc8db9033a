#pragma once
// Four floats x, y, z, w. w is a cache, not a homogeneous coordinate: the length after
// ComputeLength, 1 after Normalize, the radius when the vector is a bounding sphere.

struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    void Set(float nx, float ny, float nz, float nw);
    // w = |(x, y, z)|.
    void ComputeLength();
    // Divides x, y, z by the stored w (so ComputeLength first) and sets w to 1; w == 0 leaves the
    // vector unchanged rather than dividing by zero.
    void Normalize();
};

// out.xyz = a x b; out.w is not written.
void Cross(const Vector3& a, const Vector3& b, Vector3& out);
