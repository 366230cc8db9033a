#pragma once
// What a wave file's cell value 1 to 5 stands for: the alien's model, the share of the model's
// radius that a shot must come within, the hits it takes and the points it scores.

#include <cstdint>

struct AlienKind {
    const char* modelPath;
    float radiusFactor;
    uint8_t hits;
    uint32_t score;
};

constexpr uint32_t kAlienKindCount = 5;
extern const AlienKind AlienKinds[kAlienKindCount];   // cell value 1 first

// The kind of a cell value; nullptr for 0 and for anything above 5.
const AlienKind* FindAlienKind(uint32_t cell);
