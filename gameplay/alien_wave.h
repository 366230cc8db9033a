#pragma once
// The alien formation of the wave in play.

#include <cstdint>

enum WavePhaseValue : uint8_t { AliensArriving = 1, Formed = 2 };

struct AlienWave {
    uint8_t phase = Formed;  // AliensArriving while the formation flies in
};

extern AlienWave GlobalWave;
