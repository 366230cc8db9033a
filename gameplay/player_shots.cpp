/*
 * Runs both pools of player shots through one routine: a slot goes from ShotRequested, set by the
 * ship's update, to ShotFlying, and back to ShotIdle on a hit or at the far end. Hits and misses
 * drive powerLevel and superPlasma, which decide what the ship fires next. The cool-down is
 * settled after both pools, since it looks at the state the last shot was left in.
 */
#include "gameplay/player_shots.h"

#include "audio/sound_globals.h"
#include "gameplay/play_clock.h"
#include "gameplay/play_state.h"
#include "gameplay/shields.h"
#include "math/bounding_sphere.h"
#include "math/full_turn.h"

namespace {
constexpr float kShotSpeed = 4.0f;
constexpr float kShotSpin = 1.0f;
constexpr float kFieldEnd = 225.0f;
constexpr uint8_t kFullPower = 5;

void MoveLight(const Vector3& p) {
    PlayerShotLight.lightPosition[0] = p.x;
    PlayerShotLight.lightPosition[1] = p.y;
    PlayerShotLight.lightPosition[2] = p.z;
    PlayerShotLight.Update();
}

void EndShot(Shot& shot) {
    shot.state = ShotIdle;
    PlayerShotLight.Disable();
}

void Launch(Shot& shot, ShotKind kind, int slot, uint32_t* fireTimes) {
    WeaponState& weapons = GlobalWeapons;
    weapons.fireCooldown = 0;
    weapons.lastShotKind = kind;
    weapons.lastShotSlot = static_cast<uint8_t>(slot);
    SoundFire01.Play();
    shot.state = ShotFlying;
    // Kept per slot so that a plasma shot that misses can be compared with superPlasmaStart.
    fireTimes[slot] = PlayClock::Now();
    shot.instance.object.SetVelocity(0.0f, 0.0f, kShotSpeed);
    MoveLight(shot.instance.object.position);
    PlayerShotLight.Enable();
}

// The first alien the shot is inside, struck; false when it is inside none.
bool StrikeAlien(const Vector3& p) {
    for (Alien& alien : Aliens) {
        if (alien.state == AlienState::Empty) continue;
        if (!PointInSphereAt(p, alien.instance.bounds, alien.instance.object.position)) continue;
        alien.Strike();
        return true;
    }
    return false;
}

bool StrikeRock(const Vector3& p) {
    for (RockShield& rock : RockShields) {
        if (!rock.active || !PointInSphereAt(p, rock.instance.bounds, rock.instance.object.position)) continue;
        HitRockShield(rock);
        return true;
    }
    return false;
}

void StartSuperPlasma() {
    superPlasma = 1;
    SoundPowerMeterFull.Play();
    GlobalWeapons.superPlasmaStart = PlayClock::Now();
}

// One frame of a pool; `laser` picks the power meter's rules for lasers, else for plasma.
void UpdatePool(Shot (&pool)[kShotSlots], bool laser) {
    uint32_t* fireTimes = laser ? GlobalWeapons.laserFireTime : GlobalWeapons.plasmaFireTime;
    for (int i = 0; i < kShotSlots; ++i) {
        Shot& shot = pool[i];
        SceneObject& object = shot.instance.object;
        Vector3& p = object.position;
        if (shot.state == ShotFlying) {
            p.x += object.direction.x * object.speed;
            p.y += object.direction.y * object.speed;
            p.z += object.direction.z * object.speed;
            object.rotation.z = WithinFullTurn(object.rotation.z - kShotSpin);
            MoveLight(p);
            if (p.z > kFieldEnd) {
                EndShot(shot);
                // A laser that misses during super plasma leaves the meter alone. A plasma shot's
                // miss counts only if it was fired after superPlasmaStart, so one left over from
                // an earlier spell cannot end a new one.
                if (laser) {
                    if (!superPlasma) powerLevel = 0;
                } else if (superPlasma && PlayClock::Later(fireTimes[i], GlobalWeapons.superPlasmaStart)) {
                    powerLevel = 0;
                    superPlasma = 0;
                    SoundPowerMeterEmpty.Play();
                }
            }
            // The state is tested again because the end of the field, or for the rock test an
            // alien, may just have ended this shot; an alien takes it before a rock.
            if (shot.state == ShotFlying && StrikeAlien(p)) {
                EndShot(shot);
                if (laser) {
                    // At 4 a hit makes 5 and starts super plasma; at 5 the count stays put and the
                    // hit moves superPlasmaStart forward.
                    if (powerLevel < kFullPower) powerLevel += 1;
                    if (powerLevel == kFullPower) StartSuperPlasma();
                }
            }
            if (shot.state == ShotFlying && StrikeRock(p)) EndShot(shot);
        } else if (shot.state == ShotRequested) {
            Launch(shot, laser ? ShotKind::Laser : ShotKind::Plasma, i, fireTimes);
        }
        shot.instance.Update();
    }
}
}  // namespace

void UpdateLasers() { UpdatePool(Lasers, true); }

void UpdatePlasmaShots() { UpdatePool(PlasmaShots, false); }

void UpdatePlayerShots() {
    UpdateLasers();
    UpdatePlasmaShots();
    WeaponState& weapons = GlobalWeapons;
    const Shot (&last)[kShotSlots] = weapons.lastShotKind == ShotKind::Laser ? Lasers : PlasmaShots;
    if (last[weapons.lastShotSlot % kShotSlots].state == ShotIdle) {
        // One below the full cool-down, because the increment that follows completes it.
        // superPlasma picks the limit, as it also picks the pool the ship will ask next.
        weapons.fireCooldown = superPlasma ? WeaponState::kPlasmaCooldown - 1 : WeaponState::kLaserCooldown - 1;
    }
    weapons.fireCooldown += 1;
}
