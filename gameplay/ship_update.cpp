/*
 * Takes the player's ship through one frame: a pending hit comes first, then the current state
 * acts, then the blink and the bank follow. A lost ship passes from Destroyed through Recentring
 * and FlyingIn back to Playing, or to GameOver once lives drops below zero. Firing just marks a
 * shot as requested; the shot update launches it and restarts the cool-down, so it has to run
 * between two ship updates.
 */
#include "gameplay/ship_update.h"

#include "audio/sound_globals.h"
#include "gameplay/explosions.h"
#include "gameplay/play_state.h"
#include "shell/shell_globals.h"

namespace {
constexpr uint32_t kDestroyedFrames = 45;
constexpr uint32_t kBlinkFrames = 60;
constexpr float kLaunchOffset = 10.0f;

// Asks for the first free shot of `pool` at the ship's muzzle; the shot update launches it.
void RequestShot(Shot (&pool)[kShotSlots], const Vector3& ship) {
    for (Shot& shot : pool) {
        if (shot.state != ShotIdle) continue;
        shot.state = ShotRequested;
        shot.instance.object.SetPosition(ship.x, ship.y, ship.z + kLaunchOffset);
        return;
    }
}

void LoseShip() {
    // A game already ending (Escape) keeps its own fade-out rather than starting another from clear.
    if (PlayMode == Running) {
        SoundGameOver.Play();
        PlayMode = Stopped;
        GlobalScreenFade.Run(FadeOutStart, 0);
    }
    GlobalShip.state = ShipState::GameOver;
}
}  // namespace

void UpdateShip(float moveX, bool fireHeld) {
    PlayerShip& ship = GlobalShip;
    Vector3& p = ship.instance.object.position;
    // blinking is not consulted here, so the invulnerability depends on pendingHit staying clear
    // meanwhile. The switch below runs the Destroyed case in this same update.
    if (ship.pendingHit) {
        ship.pendingHit = 0;
        SoundShipExplode1.Play();
        ship.state = ShipState::Destroyed;
        powerLevel = 0;
        superPlasma = 0;
        SpawnExplosion(ship.instance.model, p.x, p.y, p.z);
    }
    switch (ship.state) {
        case ShipState::Playing:
            p.x += moveX;
            if (p.x < PlayerShip::kMinX) p.x = PlayerShip::kMinX;
            if (p.x > PlayerShip::kMaxX) p.x = PlayerShip::kMaxX;
            if (fireHeld) {
                if (!superPlasma) {
                    if (GlobalWeapons.fireCooldown >= WeaponState::kLaserCooldown) RequestShot(Lasers, p);
                } else if (GlobalWeapons.fireCooldown >= WeaponState::kPlasmaCooldown) {
                    RequestShot(PlasmaShots, p);
                }
            }
            break;
        case ShipState::Destroyed:
            // The count also rises on the update that leaves this state, so the next wait begins
            // at 1: from 0 the change comes on the 46th update, from 1 on the 45th.
            if (ship.destroyedFrames >= kDestroyedFrames) {
                ship.state = ShipState::Recentring;
                p.z = -100.0f;
                ship.destroyedFrames = 0;
            }
            ship.destroyedFrames += 1;
            break;
        case ShipState::Recentring:
            if (p.x < 0.0f) {
                p.x += 3.0f;
            } else if (p.x > 0.0f) {
                p.x -= 3.0f;
            }
            // Steps of 3 with a band of 3 on either side cannot jump over the centre: 55 reaches 1
            // after 18 steps and is then set to 0.
            if (p.x > -3.0f && p.x < 3.0f) {
                lives -= 1;
                if (lives < 0) {
                    LoseShip();
                    return;
                }
                SoundShipRespawn1.Play();
                ship.state = ShipState::FlyingIn;
                ship.blinking = 1;
                p.x = 0.0f;
                p.z = -5.0f;
            }
            break;
        case ShipState::FlyingIn:
            p.z += 0.5f;
            if (p.z >= 0.0f) {
                p.z = 0.0f;
                // Until the victory message is gone the ship waits at z 0, unable to steer or
                // fire.
                if (!VictoryMessage.showing) ship.state = ShipState::Playing;
            }
            break;
        default:
            break;
    }
    if (ship.blinking) {
        if (ship.blinkFrames % 3 == 0) ship.hidden = !ship.hidden;
        // Counting from 0 to 60 gives 21 toggles, an odd number, so hidden has to be cleared or
        // the ship would stay undrawn.
        if (ship.blinkFrames >= kBlinkFrames) {
            ship.blinking = 0;
            ship.hidden = 0;
            ship.blinkFrames = 0;
        }
        ship.blinkFrames += 1;
    }
    ship.instance.object.rotation.z = -p.x * PlayerShip::kBankFactor;
    ship.instance.Update();
}
