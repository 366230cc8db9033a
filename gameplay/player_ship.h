#pragma once
// The player's ship: its model instance on the x axis at z 0, its state through destruction,
// recentring and flying back in, and the invulnerable blink after a respawn.

#include <cstdint>

#include "render/model_instance.h"

enum class ShipState : uint8_t {
    Destroyed = 0, Playing = 1, FlyingIn = 2, Recentring = 3, GameOver = 8, WaveIntro = 9
};

struct PlayerShip {
    static constexpr float kMinX = -55.0f;
    static constexpr float kMaxX = 55.0f;
    // Radians of bank per unit of x: -1 at the right edge.
    static constexpr float kBankFactor = 2.0f / (kMaxX - kMinX);

    ModelInstance instance;
    ShipState state = ShipState::Destroyed;
    uint8_t pendingHit = 0;          // an alien shot struck; the ship explodes at its next update
    uint32_t destroyedFrames = 0;    // frames spent Destroyed; kept between games
    uint8_t blinking = 0;            // invulnerable after a respawn
    uint8_t hidden = 0;              // not drawn this frame (blink phase)
    uint32_t blinkFrames = 0;

    // No model, at the origin.
    void Init();
    // Loads the ship's model; the collision radius is three quarters of the model's.
    void Load(const char* path);
    void Release();
};
