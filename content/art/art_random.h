#pragma once
// Deterministic randomness for painting and shaping: a seeded generator and hash-based noise.
// Nothing here reads the clock or the system's entropy, so the same seed gives the same art.

#include <cstdint>

class ArtRandom {
public:
    explicit ArtRandom(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
    uint32_t Next();
    // Uniform in [0, 1).
    float Unit();
    // Uniform in [lo, hi).
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

private:
    uint32_t state_;
};

// A well-mixed 32-bit hash of up to four integers.
uint32_t HashInts(int32_t a, int32_t b, int32_t c, uint32_t seed);

// Smooth value noise in [0, 1]. With period > 0 the noise repeats every `period` units in x and
// y, so a texture painted from it tiles without a seam.
float Noise2(float x, float y, uint32_t seed, int period = 0);
float Noise3(float x, float y, float z, uint32_t seed);
// Sums of `octaves` layers, each of twice the frequency and half the weight; result in [0, 1].
float Fractal2(float x, float y, int octaves, uint32_t seed, int period = 0);
float Fractal3(float x, float y, float z, int octaves, uint32_t seed);
