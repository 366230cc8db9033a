/*
 * Fills a formation slot, records strikes for the formation to resolve later, and empties the slot
 * again.
 */
#include "gameplay/alien.h"

#include "math/bounding_sphere.h"

void Alien::Place(const AlienKind& kind, int row, int column, const Vector3& origin, int flyInDistance) {
    instance.Release();
    instance.Init();
    instance.object.SetRotation(0.0f, 3.141f, 0.0f);
    instance.Load(kind.modelPath);
    instance.bounds.w *= kind.radiusFactor;
    hitsLeft = kind.hits;
    extraHits = 0;
    scoreValue = kind.score;
    state = AlienState::Arriving;
    previousState = AlienState::Arriving;
    home.Set(static_cast<float>(column * 10) + origin.x, origin.y, static_cast<float>((11 - row) * 8) + origin.z,
             0.0f);
    velocity.Set(0.0f, 0.0f, 0.0f, 0.0f);
    instance.object.position.x = home.x;
    instance.object.position.y = home.y;
    // Rows start 50 apart but have homes 8 apart: row 10 starts at depth 50 plus flyInDistance,
    // its home 8 beyond origin.z.
    instance.object.position.z = static_cast<float>((11 - row) * 50 + flyInDistance);
    bobPhase = static_cast<float>(row * 12 + column);
}

void Alien::Strike() {
    if (state == AlienState::Hit) {
        // Stops at 255, since one more increment would wrap the count to 0.
        if (extraHits < 255) ++extraHits;
        return;
    }
    previousState = state;
    state = AlienState::Hit;
}

void Alien::Release() {
    instance.Release();
    state = AlienState::Empty;
}
