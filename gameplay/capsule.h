#pragma once
// A power-up capsule: one slot per kind, falling towards the player from where an alien died.

#include <cstdint>

#include "render/model_instance.h"

enum class CapsuleKind : uint8_t { ExtraShip = 0, PowerMeter = 1, ShieldCapsule = 2, Warp = 3 };
constexpr int kCapsuleKinds = 4;

enum CapsuleState : uint8_t { CapsuleInactive = 0, CapsuleFalling = 1 };

struct Capsule {
    uint8_t state = CapsuleInactive;
    ModelInstance instance;

    void Init();
    void Load(const char* path);
    void Release();
};
