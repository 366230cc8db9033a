#pragma once
// One slot of the formation: an alien's model instance, its state in the formation or in a dive,
// its place in the formation and what killing it is worth.

#include <cstdint>

#include "gameplay/alien_kind.h"
#include "math/vector3.h"
#include "render/model_instance.h"

enum class AlienState : uint8_t { Empty = 0, Arriving = 1, InFormation = 2, Diving = 3, Returning = 4, Hit = 5 };

struct Alien {
    ModelInstance instance;
    AlienState state = AlienState::Empty;
    AlienState previousState = AlienState::Empty;   // what a hit that does not kill goes back to
    uint8_t hitsLeft = 0;
    uint8_t extraHits = 0;     // further shots that struck while already Hit, resolved a frame each
    Vector3 home;              // place in the formation; marches with it while the alien dives
    Vector3 velocity;          // per-frame movement of a diving or returning alien
    float bobPhase = 0.0f;     // radians of the vertical bob
    uint32_t scoreValue = 0;

    // Takes `kind` into this slot at its place in the grid: the old model goes, the kind's model
    // comes (shared with every alien of the kind), the alien faces the player and waits to fly in
    // from beyond its row. `flyInDistance` is the extra depth it starts at (0 to 49).
    void Place(const AlienKind& kind, int row, int column, const Vector3& origin, int flyInDistance);
    // A shot struck it. The first strike of a frame remembers the state to go back to; a further
    // strike before the formation resolves the first is kept as an extra hit, so the remembered
    // state (a dive, say) is never lost.
    void Strike();
    // Lets the model go; harmless when never placed or already released.
    void Release();
};
