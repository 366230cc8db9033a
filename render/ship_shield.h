#pragma once
// The drawing side of the ship's shield: a blended model instance, emissive only. Its play
// behaviour (texture scroll, emissive fade, timing) belongs to gameplay.

#include <cstdint>

#include "render/model_instance.h"

// ShieldRequested is set by a caught capsule; the next shield update turns it on (its sound, its
// glow, its frame count from 0) and shows it.
enum ShieldState : uint8_t { ShieldOff = 0, ShieldShown = 1, ShieldRequested = 7 };

struct ShipShield {
    uint8_t state = ShieldOff;
    uint32_t duration = 300;    // frames
    float scrollU = -0.02f;     // texture-scroll steps until gameplay sets them
    float scrollV = -0.04f;
    ModelInstance instance;

    // Duration 300, scroll steps (-0.02, -0.04), the instance prepared and drawn blended.
    void Init();
    // Loads the shield model and draws it with the emissive-only material.
    bool Load(const char* path);
    void Release();
    // Draws the instance only while the shield is shown.
    void Draw();
};
