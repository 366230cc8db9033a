#pragma once
// The player's fire: the cool-down counter, which shot was launched last, when super plasma began
// and when each of the player's shots was launched (milliseconds on the play clock).

#include <cstdint>

enum class ShotKind : uint8_t { Laser = 0, Plasma = 1 };

// A player's shot the ship asked for this frame; launched by the shot update of the same frame.
constexpr uint8_t ShotRequested = 7;

struct WeaponState {
    static constexpr uint32_t kLaserCooldown = 20;
    static constexpr uint32_t kPlasmaCooldown = 7;
    static constexpr int kSlots = 16;

    uint32_t fireCooldown = kLaserCooldown - 1;   // frames since the last launch
    ShotKind lastShotKind = ShotKind::Laser;
    uint8_t lastShotSlot = 0;
    uint32_t superPlasmaStart = 0;
    uint32_t laserFireTime[kSlots] = {};
    uint32_t plasmaFireTime[kSlots] = {};
};
