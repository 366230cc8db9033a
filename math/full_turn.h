#pragma once
// Angles that only ever grow (a spin kept up for the whole session) are brought back within one
// full turn each time they move: a float of a large magnitude cannot take a small step any more,
// so an unwrapped spin would slow and then stop after long play.

#include <cmath>

constexpr float kFullTurn = 6.2831853f;

// `radians` within (-kFullTurn, kFullTurn), the same direction.
inline float WithinFullTurn(float radians) {
    return std::fabs(radians) < kFullTurn ? radians : std::fmod(radians, kFullTurn);
}
