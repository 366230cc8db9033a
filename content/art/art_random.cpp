/*
 * Produces repeatable random numbers and smooth noise for generated art. ArtRandom steps through a
 * sequence, while the noise functions keep no state and hash grid coordinates with a seed, so
 * points can be sampled in any order. Fractal sums call the noise at doubling frequencies, and the
 * noise blends hashed values from the surrounding grid corners.
 */
#include "content/art/art_random.h"

#include <cmath>

uint32_t ArtRandom::Next() {
    // xorshift32: fast, full period over non-zero states, and identical on every platform.
    if (state_ == 0) state_ = 0x6D2B79F5u;
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// Keeps 24 bits, which a float holds exactly, so the largest result is 16777215 / 16777216 and
// never rounds up to 1.
float ArtRandom::Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }

uint32_t HashInts(int32_t a, int32_t b, int32_t c, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    const uint32_t parts[3] = {static_cast<uint32_t>(a), static_cast<uint32_t>(b),
                               static_cast<uint32_t>(c)};
    for (uint32_t p : parts) {
        // Mixing in the running hash makes the order of the integers matter.
        h ^= p + 0x7F4A7C15u + (h << 6) + (h >> 2);
        h ^= h >> 16;
        h *= 0x7FEB352Du;
        h ^= h >> 15;
        h *= 0x846CA68Bu;
        h ^= h >> 16;
    }
    return h;
}

namespace {

float Lattice(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    return static_cast<float>(HashInts(x, y, z, seed) >> 8) * (1.0f / 16777215.0f);
}

// Maps 0, 0.5 and 1 to themselves with zero slope at both ends, so neighbouring cells join without
// creases.
float Smooth(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

int32_t Wrap(int32_t v, int period) {
    if (period <= 0) return v;
    // The remainder of a negative value is negative: with period 4, -1 becomes 3.
    const int32_t m = v % period;
    return m < 0 ? m + period : m;
}

}  // namespace

float Noise2(float x, float y, uint32_t seed, int period) {
    // Floor, unlike a plain cast, keeps the fraction in [0, 1) below zero: -0.25 gives cell -1 and
    // fraction 0.75.
    const float fx = std::floor(x), fy = std::floor(y);
    const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    const float tx = Smooth(x - fx), ty = Smooth(y - fy);
    const int32_t x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period);
    const int32_t y0 = Wrap(iy, period), y1 = Wrap(iy + 1, period);
    const float a = Lattice(x0, y0, 0, seed), b = Lattice(x1, y0, 0, seed);
    const float c = Lattice(x0, y1, 0, seed), d = Lattice(x1, y1, 0, seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float Noise3(float x, float y, float z, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy),
                  iz = static_cast<int32_t>(fz);
    const float tx = Smooth(x - fx), ty = Smooth(y - fy), tz = Smooth(z - fz);
    float layer[2];
    for (int k = 0; k < 2; ++k) {
        const float a = Lattice(ix, iy, iz + k, seed), b = Lattice(ix + 1, iy, iz + k, seed);
        const float c = Lattice(ix, iy + 1, iz + k, seed), d = Lattice(ix + 1, iy + 1, iz + k, seed);
        const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
        layer[k] = top + (bottom - top) * ty;
    }
    return layer[0] + (layer[1] - layer[0]) * tz;
}

float Fractal2(float x, float y, int octaves, uint32_t seed, int period) {
    float sum = 0.0f, weight = 1.0f, total = 0.0f, scale = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        // The period grows with the frequency, so every layer still tiles: 4, 8, 16. The seed
        // offset keeps layers from sharing one pattern.
        sum += Noise2(x * scale, y * scale, seed + i * 101u, period > 0 ? period * static_cast<int>(scale) : 0) * weight;
        total += weight;
        weight *= 0.5f;
        scale *= 2.0f;
    }
    // Three octaves weigh 1.75 in total. At least one octave is required, or this divides zero by
    // zero.
    return sum / total;
}

float Fractal3(float x, float y, float z, int octaves, uint32_t seed) {
    float sum = 0.0f, weight = 1.0f, total = 0.0f, scale = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += Noise3(x * scale, y * scale, z * scale, seed + i * 101u) * weight;
        total += weight;
        weight *= 0.5f;
        scale *= 2.0f;
    }
    return sum / total;
}
