/*
 * Resets the ship to Destroyed, and loads or releases its model instance; Init leaves
 * destroyedFrames as it was.
 */
#include "gameplay/player_ship.h"

void PlayerShip::Init() {
    instance.Init();
    state = ShipState::Destroyed;
    pendingHit = 0;
    blinking = 0;
    hidden = 0;
    blinkFrames = 0;
}

void PlayerShip::Load(const char* path) {
    instance.Load(path);
    instance.bounds.w *= 0.75f;
}

void PlayerShip::Release() {
    instance.Release();
}
