#pragma once
// A plain 3-float vector for building meshes and painting; the content generator's own, kept apart
// from the game's Vector3, whose fourth component caches a length.

#include <cmath>

struct ArtVec {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr ArtVec() = default;
    constexpr ArtVec(float nx, float ny, float nz) : x(nx), y(ny), z(nz) {}

    constexpr ArtVec operator+(const ArtVec& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr ArtVec operator-(const ArtVec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr ArtVec operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr ArtVec operator-() const { return {-x, -y, -z}; }
    // Component by component.
    constexpr ArtVec Times(const ArtVec& o) const { return {x * o.x, y * o.y, z * o.z}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Unit vector; the zero vector stays zero.
    ArtVec Normalized() const {
        const float n = Length();
        return n > 0.0f ? ArtVec{x / n, y / n, z / n} : ArtVec{};
    }
};

constexpr float Dot(const ArtVec& a, const ArtVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr ArtVec Cross(const ArtVec& a, const ArtVec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr ArtVec Lerp(const ArtVec& a, const ArtVec& b, float t) { return a + (b - a) * t; }

constexpr float kArtPi = 3.14159265358979f;
