#pragma once
// The wave in play: the grid read from its wave file, the formation's march and its attack
// timers. BeginWave fills it; the formation update, its dives and its fire run on it.

#include <cstdint>

#include "math/vector3.h"

enum WavePhaseValue : uint8_t { AliensArriving = 1, Formed = 2 };

struct AlienWave {
    static constexpr int kColumns = 10;
    static constexpr int kRows = 11;
    // The fastest march a wave file may ask for: the formation still turns at the edges within
    // the ship's reach.
    static constexpr float kMaxSpeed = 10.0f;
    // The longest fire interval a wave file may ask for (30 seconds; the real waves stay below 200
    // frames): a damaged file cannot silence the formation for the rest of the run.
    static constexpr uint32_t kMaxFireInterval = 900;

    uint32_t grid[kColumns][kRows] = {};   // cell values by column, then row; 0 is empty
    uint8_t alienCount = 0;                // aliens placed (at most one per slot)
    uint8_t aliensLeft = 0;
    Vector3 marchDirection{1.0f, 0.0f, 0.0f, 0.0f};
    float baseSpeed = 0.0f, topSpeed = 0.0f;
    float speedStep = 0.0f;
    uint32_t fireMinInterval = 0, fireMaxInterval = 0, diverFireInterval = 0;
    Vector3 origin{-45.0f, 0.0f, 60.0f, 0.0f};
    uint8_t phase = Formed;                // AliensArriving while the formation flies in
    float marchSpeed = 0.0f;
    uint8_t arrivedCount = 0;
    uint8_t flyInSoundCount = 0;

    // The attack timers. BeginWave starts each afresh from the new wave's values, so nothing of a
    // wave outlives it; the diver's fire counter is set when a diver turns.
    uint8_t diverActive = 0;               // an alien is diving or returning
    uint32_t diveTimer = 0;                // frames before the next dive may start
    uint32_t alienFireCounter = 0;         // frames since the last formation shot
    uint32_t alienFireInterval = 0;        // frames required between formation shots
    uint32_t diverFireCounter = 0;
    uint8_t pulseShrinking = 0;            // the squash shared by every alien: 0 grow, 1 shrink

    // Empty: no alien, formed, timers and counters 0.
    void Init();
};

extern AlienWave GlobalWave;
