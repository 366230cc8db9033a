/*
 * Moves a dive through its stages and flies the aliens' shots. StartDive sets diverActive, which
 * holds off further dives until UpdateReturning has the alien back in formation; UpdateDiver hands
 * over to UpdateReturning by changing the state to Returning. The formation and the diver both
 * fire through LaunchAlienShot, so they compete for the same slots in AlienShots, and all these
 * shots share one light. UpdateAlienShots then moves each flying shot and tests it against the
 * rocks before the ship.
 */
#include "gameplay/alien_attacks.h"

#include "audio/sound_globals.h"
#include "gameplay/alien_wave.h"
#include "gameplay/play_state.h"
#include "gameplay/shields.h"
#include "math/bounding_sphere.h"
#include "math/game_random.h"

namespace {
constexpr float kTurnDepth = 50.0f;       // a diver turns sideways here
constexpr float kFieldSide = 85.0f;       // a diver beyond this has left the field
constexpr float kReturnDepth = 250.0f;    // and comes back from here, behind the formation
constexpr float kShotOffset = 6.0f;
constexpr float kShotSpeed = 3.0f;
constexpr float kShotEnd = -10.0f;

// Behind every depth a formation stands at: an empty slot picked to fire stands for the back of its
// column, so the shot comes from the front-most alien in formation there.
constexpr float kBackOfColumn = 256.0f;

// The front-most alien in formation standing exactly in the column of slot k and in front of depth
// `z` (k itself when none does).
int FrontOfColumn(int k, int count, float z) {
    const float x = Aliens[k].instance.object.position.x;
    for (int i = 0; i < count; ++i) {
        const Alien& alien = Aliens[i];
        const Vector3& p = alien.instance.object.position;
        if (alien.state == AlienState::InFormation && p.x == x && p.z < z) {
            k = i;
            // Narrowing z makes the last match the front-most: starting from 88, aliens at 40, 64
            // and 24 give 40, then 24, and 64 is passed over.
            z = p.z;
        }
    }
    return k;
}

int FrontOfColumn(int k, int count) { return FrontOfColumn(k, count, Aliens[k].instance.object.position.z); }

void EndShot(Shot& shot) {
    shot.state = ShotIdle;
    AlienShotLight.Disable();
}
}  // namespace

void StartDive() {
    AlienWave& wave = GlobalWave;
    // The timer stands still while a diver is out or three or fewer aliens are left, because this
    // return comes before the countdown.
    if (wave.diverActive || wave.aliensLeft <= 3) return;
    if (wave.diveTimer > 0) {
        wave.diveTimer -= 1;
        return;
    }
    const int count = wave.alienCount;
    int k = GameRandom::Next() % count;
    if (Aliens[k].state == AlienState::Empty) {
        for (int i = 0; i < count; ++i) {
            if (Aliens[i].state == AlienState::InFormation) {
                k = i;
                break;
            }
        }
    }
    k = FrontOfColumn(k, count);
    Alien& diver = Aliens[k];
    if (diver.state == AlienState::InFormation) {
        diver.state = AlienState::Diving;
        diver.velocity.Set(0.0f, 0.0f, -1.0f, 0.0f);
        // The place it leaves becomes its home, which UpdateDiver marches on so that the alien
        // returns to its own gap.
        diver.home = diver.instance.object.position;
        wave.diverActive = 1;
        SoundAlienDive.Play();
    }
    // The timer is drawn again even when the pick could not dive, so a failed try also waits. A
    // draw of 30 is stored as 29, and the next try comes on the 30th call from here.
    wave.diveTimer = static_cast<uint32_t>(GameRandom::Next() % 30 + 30);
    wave.diveTimer -= 1;
}

void DrawFireInterval() {
    AlienWave& wave = GlobalWave;
    // A file whose maximum is not above its minimum fires at the minimum's fixed interval.
    if (wave.fireMaxInterval > wave.fireMinInterval) {
        // The test above keeps the divisor from being zero or wrapping round. The maximum itself
        // is never drawn: 20 and 50 give 20 to 49.
        wave.alienFireInterval = static_cast<uint32_t>(GameRandom::Next()) %
                                     (wave.fireMaxInterval - wave.fireMinInterval) +
                                 wave.fireMinInterval;
    } else {
        wave.alienFireInterval = wave.fireMinInterval;
    }
}

void FormationFire() {
    AlienWave& wave = GlobalWave;
    const int count = wave.alienCount;
    if (count == 0) return;   // no alien ever stood in this wave
    if (wave.alienFireCounter >= wave.alienFireInterval) {
        int k = GameRandom::Next() % count;
        k = Aliens[k].state == AlienState::Empty ? FrontOfColumn(k, count, kBackOfColumn) : FrontOfColumn(k, count);
        if (Aliens[k].state == AlienState::InFormation && LaunchAlienShot(Aliens[k])) {
            // Only a shot that was launched resets the counter; otherwise it stays at or above the
            // interval and the next call tries again. With the increment below, an interval of 20
            // puts the next try 20 calls later.
            wave.alienFireCounter = 0;
            DrawFireInterval();
        }
    }
    wave.alienFireCounter += 1;
}

void UpdateDiver(Alien& alien) {
    AlienWave& wave = GlobalWave;
    Vector3& p = alien.instance.object.position;
    Vector3& v = alien.velocity;
    alien.home.x += wave.marchDirection.x * wave.marchSpeed;
    alien.home.y += wave.marchDirection.y * wave.marchSpeed;
    alien.home.z += wave.marchDirection.z * wave.marchSpeed;
    // The velocity doubles as the stage of the dive: z of exactly -1 means coming down, a nonzero
    // x means crossing. Comparing for equality works because only whole values are ever set.
    // Filling the fire counter lets the first shot go in this same call, as the crossing block
    // below already applies.
    if (v.z == -1.0f && p.z <= kTurnDepth) {
        v.Set(p.x <= GlobalShip.instance.object.position.x ? 1.0f : -1.0f, 0.0f, 0.0f, 0.0f);
        wave.diverFireCounter = wave.diverFireInterval;
    }
    if (v.x != 0.0f) {
        if (p.x <= -kFieldSide || p.x >= kFieldSide) {
            alien.state = AlienState::Returning;
            // It reappears in its home column at height -3, behind the formation. The state is
            // already Returning, so the movement step below is skipped and this position stands.
            p.Set(alien.home.x, -3.0f, kReturnDepth, p.w);
            v.Set(0.0f, 0.0f, -1.0f, 0.0f);
        } else {
            if (wave.diverFireCounter >= wave.diverFireInterval) {
                // Reset whether or not a slot was free, so unlike the formation's fire a shot that
                // finds none is dropped until the next interval.
                wave.diverFireCounter = 0;
                LaunchAlienShot(alien);
            }
            wave.diverFireCounter += 1;
        }
    }
    if (alien.state == AlienState::Diving) {
        // While coming down it also drifts sideways with the march; once crossing, only its own
        // velocity moves it.
        if (v.z == -1.0f) p.x += wave.marchDirection.x * wave.marchSpeed;
        p.x += v.x;
        p.y += v.y;
        p.z += v.z;
    }
    alien.instance.Update();
}

void UpdateReturning(Alien& alien) {
    AlienWave& wave = GlobalWave;
    Vector3& p = alien.instance.object.position;
    Vector3& v = alien.velocity;
    p.x += wave.marchDirection.x * wave.marchSpeed;
    if (v.z != 0.0f) {
        p.z += 3.0f * v.z;
        if (p.z <= alien.home.z) {
            p.z = alien.home.z;
            // Reaching the row switches from approach to climb, and the climb takes its first step
            // in this same call. From depth 250 to a home at 88, steps of 3 take 54 calls; from
            // height -3 to 0, steps of 0.5 take 6.
            v.Set(0.0f, 1.0f, 0.0f, 0.0f);
        }
    }
    if (v.y != 0.0f) {
        p.y += 0.5f * v.y;
        if (p.y >= alien.home.y) {
            p.y = alien.home.y;
            alien.state = AlienState::InFormation;
            wave.diverActive = 0;
        }
    }
    alien.instance.Update();
}

bool LaunchAlienShot(const Alien& alien) {
    for (Shot& shot : AlienShots) {
        // The first idle slot is taken; with none idle there is no sound and no change to the
        // light.
        if (shot.state != ShotIdle) continue;
        SoundAlienShoot.Play();
        shot.state = ShotFlying;
        const Vector3& from = alien.instance.object.position;
        SceneObject& object = shot.instance.object;
        object.SetPosition(from.x, from.y, from.z - kShotOffset);
        object.SetVelocity(0.0f, 0.0f, -kShotSpeed);
        AlienShotLight.lightPosition[0] = object.position.x;
        AlienShotLight.lightPosition[1] = object.position.y;
        AlienShotLight.lightPosition[2] = object.position.z;
        AlienShotLight.Update();
        AlienShotLight.Enable();
        shot.instance.Update();
        return true;
    }
    return false;
}

void UpdateAlienShots() {
    PlayerShip& ship = GlobalShip;
    for (Shot& shot : AlienShots) {
        if (shot.state != ShotFlying) continue;
        SceneObject& object = shot.instance.object;
        Vector3& p = object.position;
        p.x += object.direction.x * object.speed;
        p.y += object.direction.y * object.speed;
        p.z += object.direction.z * object.speed;
        AlienShotLight.lightPosition[0] = p.x;
        AlienShotLight.lightPosition[1] = p.y;
        AlienShotLight.lightPosition[2] = p.z;
        AlienShotLight.Update();
        if (p.z < kShotEnd) EndShot(shot);
        for (RockShield& rock : RockShields) {
            // A shot that has ended, at the depth limit or on a rock, must not strike another
            // rock, so one shot damages one rock at most.
            if (shot.state != ShotFlying) break;
            if (!rock.active) continue;
            if (PointInSphereAt(p, rock.instance.bounds, rock.instance.object.position)) {
                HitRockShield(rock);
                EndShot(shot);
            }
        }
        // A blinking ship is not tested at all, so shots pass through it.
        if (shot.state == ShotFlying && ship.state == ShipState::Playing && !ship.blinking &&
            PointInSphereAt(p, ship.instance.bounds, ship.instance.object.position)) {
            if (GlobalShipShield.state == ShieldShown) {
                shot.state = ShotIdle;
            } else {
                // The hit is only noted here; the ship's state is left as it is.
                ship.pendingHit = 1;
            }
        }
        shot.instance.Update();
    }
}
