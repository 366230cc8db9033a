#pragma once
// One burst of a destroyed model: every triangle becomes a shard flying outward, and up to eight
// sparks fly off in random directions. The pool is allocated once at start-up; starting a burst
// allocates nothing.

#include <cstdint>

#include "diag/owned.h"
#include "scene/particle.h"

struct Model;

enum ParticleSystemFlags : uint16_t {
    ParticlesBlended = 1,   // drawn with blending
    ParticlesNoSparks = 2,
};

struct ParticleSystem {
    static constexpr uint32_t kPoolSize = 200;
    static constexpr uint32_t kSparks = 8;

    uint8_t kind = 0;              // only kind 1 (model burst) starts
    float position[3] = {};        // world point of the burst, set by the owner before Start
    uint32_t count = 0;            // particles in use by the current burst
    OwnedArray<Particle> particles;
    uint8_t active = 0;            // set by the owner at start; cleared when nothing is left alive
    uint16_t flags = 0;            // set by the owner
    uint32_t aliveCount = 0;
    uint32_t materialIndex = 0;

    // Stores the kind, allocates the pool and loads the shared particle sprite (one use per system).
    void Init(uint8_t newKind);
    // Frees the pool and gives up this system's use of the sprite; harmless when repeated.
    void Release();
    // Bursts `model` at `position`: a shard per face and, unless ParticlesNoSparks, eight sparks.
    // Faces beyond what the pool holds are left out (with sparks, the faces get the room the sparks
    // do not need). Draws from the game's random generator in a fixed order. Only kind 1.
    void Start(const Model* model);
    // Ages, slows, shrinks, moves and spins every living particle.
    void Update();
    // Rebuilds every living shard's world matrix.
    void UpdateMatrices();
    // Draws the living shards (uncalled) and sparks (through the particle sprite).
    void Draw();
};
