#pragma once
// White noise from a fixed seed (xorshift32): the same seed gives the same sound on every build.

#include <cstdint>

class NoiseSource {
public:
    explicit NoiseSource(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    float Next();  // -1 to 1

private:
    uint32_t state_;
};
