#pragma once
// The drawing side of a shot: its state byte first, then its model instance. Play behaviour (launch,
// flight, hits) belongs to gameplay.

#include <cstdint>

#include "render/model_instance.h"

enum ShotState : uint8_t { ShotIdle = 0, ShotFlying = 1 };

struct Shot {
    uint8_t state = ShotIdle;
    ModelInstance instance;

    void Init();
    bool Load(const char* path);
    void Release();
    // Draws the instance only while the shot is flying.
    void Draw();
    // Back to idle for a new wave; the shot model is drawn fully self-lit.
    void Reset();
};
