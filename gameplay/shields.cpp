/*
 * Drives the ship shield and the two rocks. The shield goes from ShieldRequested through
 * ShieldShown to ShieldOff, with shieldFrames as its age; its glow is kept in a shared material
 * and its scroll in the shared model, so a new request has to reset the glow. PlaceRockShields
 * gives the rocks position and drift but leaves active and hitsLeft alone, so RestoreRockShields
 * must run before they can stop shots.
 */
#include "gameplay/shields.h"

#include <cmath>

#include "audio/sound_globals.h"
#include "gameplay/explosions.h"
#include "gameplay/play_state.h"
#include "math/game_random.h"
#include "math/material_list.h"
#include "platform/graphics/graphics_constants.h"
#include "platform/graphics/vertex_buffer.h"
#include "scene/model.h"
#include "scene/particle.h"

namespace {
constexpr uint32_t kWarningFrames = 60;
constexpr uint32_t kShieldMaterial = 2;

void SetShieldGlow(float greenBlue) {
    if (GlobalMaterials.count <= kShieldMaterial) return;
    ColourValue& emissive = GlobalMaterials.materials[kShieldMaterial].emissive;
    emissive.g = emissive.b = greenBlue;
}

void FadeShieldGlow(float step) {
    if (GlobalMaterials.count <= kShieldMaterial) return;
    ColourValue& emissive = GlobalMaterials.materials[kShieldMaterial].emissive;
    emissive.g -= step;
    emissive.b -= step;
}

// Shifts the texture coordinates of the shared shield model; the shift stays in the model.
void ScrollShieldTexture(float du, float dv) {
    Model* model = GlobalShipShield.instance.model;
    if (!model || !model->sourceBuffer) return;
    void* data = nullptr;
    if (model->sourceBuffer->Lock(kLockWait, &data, nullptr) != kGraphicsOk) return;
    auto* vertices = static_cast<ShardVertex*>(data);
    for (uint32_t i = 0; i < model->vertexCount; ++i) {
        vertices[i].u += du;
        vertices[i].v += dv;
    }
    model->sourceBuffer->Unlock();
}
}  // namespace

void UpdateShipShield() {
    ShipShield& shield = GlobalShipShield;
    // A request made while the shield is already shown also lands here, restarting the count and
    // undoing the fade.
    if (shield.state == ShieldRequested) {
        SoundShieldOn.Play();
        shield.state = ShieldShown;
        shieldFrames = 0;
        SetShieldGlow(1.0f);
    }
    if (shield.state != ShieldShown) return;

    SceneObject& object = shield.instance.object;
    const SceneObject& ship = GlobalShip.instance.object;
    object.position = ship.position;
    object.rotation = ship.rotation;
    shieldFrames += 1;
    // With a duration of 300, the 300th update switches the shield off and starts the burst, then
    // still runs the scroll, fade and instance update below.
    if (shieldFrames >= shield.duration) {
        shield.state = ShieldOff;
        ShieldBreakParticles.position[0] = object.position.x;
        ShieldBreakParticles.position[1] = object.position.y;
        ShieldBreakParticles.position[2] = object.position.z;
        ShieldBreakParticles.flags = ParticlesBlended | ParticlesNoSparks;
        ShieldBreakParticles.Start(shield.instance.model);
        ShieldBreakParticles.active = 1;
    }
    // At x = 55 drift is 0.022, so u moves by -0.022 and v by -0.002; at the centre u rests and v
    // moves by -0.024.
    const float drift = ship.position.x / 2500.0f;
    shield.scrollU = -drift;
    shield.scrollV = std::fabs(drift) - 0.024f;
    // The subtraction is unsigned and would wrap below zero, hence the test. The warning sounds on
    // exactly 60 frames left, which a duration of 60 or less never has, as the count is already 1
    // on the first update.
    const uint32_t framesLeft = shield.duration > shieldFrames ? shield.duration - shieldFrames : 0;
    if (framesLeft == kWarningFrames) SoundShieldOff.Play();
    ScrollShieldTexture(shield.scrollU, shield.scrollV);
    // From 60 frames left down to 0 makes 61 steps of 0.016, taking green and blue from 1.0 to
    // about 0.024.
    if (framesLeft <= kWarningFrames) FadeShieldGlow(0.016f);
    shield.instance.Update();
}

void UpdateRockShields() {
    for (RockShield& rock : RockShields) {
        Vector3& p = rock.instance.object.position;
        p.x += rock.velocity.x * rock.speed;
        p.y += rock.velocity.y * rock.speed;
        p.z += rock.velocity.z * rock.speed;
        // Putting the rock back on the edge before reversing it keeps the next update from finding
        // it outside and reversing it again. The drift has no y part, so y needs no limit.
        if (p.x < rock.minX) {
            p.x = rock.minX;
            rock.velocity.x = -rock.velocity.x;
        }
        if (p.x > rock.maxX) {
            p.x = rock.maxX;
            rock.velocity.x = -rock.velocity.x;
        }
        if (p.z > rock.maxZ) {
            p.z = rock.maxZ;
            rock.velocity.z = -rock.velocity.z;
        }
        if (p.z < rock.minZ) {
            p.z = rock.minZ;
            rock.velocity.z = -rock.velocity.z;
        }
        rock.instance.Update();
    }
}

void HitRockShield(RockShield& rock) {
    // A restored rock takes 6 hits: the fifth leaves its scale at 0.95, the sixth brings the count
    // to 0 and bursts it.
    if (rock.hitsLeft > 0) rock.hitsLeft -= 1;
    rock.instance.object.uniformScale -= 0.01f;
    if (rock.hitsLeft == 0) {
        SoundExplode.Play();
        rock.active = 0;
        const Vector3& p = rock.instance.object.position;
        SpawnExplosion(rock.instance.model, p.x, p.y, p.z);
    } else {
        SoundHitRockShield.Play();
    }
}

void PlaceRockShields() {
    for (int i = 0; i < kRockShields; ++i) {
        RockShield& rock = RockShields[i];
        const float x0 = i == 0 ? -33.0f : 33.0f;
        const float z0 = 23.0f;
        rock.instance.Init();
        rock.instance.Load("Data/models\\Shield.vlf");
        rock.instance.bounds.w *= 0.6f;
        rock.instance.object.SetPosition(x0, 0.0f, z0);
        // Going through int32_t turns -33 into a defined 4294967263; converting a negative float
        // straight to unsigned is undefined.
        GameRandom::Seed(static_cast<uint32_t>(static_cast<int32_t>(x0)));
        // Integer division gives whole numbers: a draw of 73 becomes (23 + 50) / 10 = 7, which at
        // speed 0.002 drifts 0.014 per update.
        const int a = (GameRandom::Next() % 50 + 50) / 10;
        const int b = (GameRandom::Next() % 50 + 50) / 10;
        rock.velocity.Set(static_cast<float>(a), 0.0f, static_cast<float>(b), 0.0f);
        rock.speed = 0.002f;
        rock.minX = x0 - 1.0f;
        rock.maxX = x0 + 1.0f;
        rock.maxZ = z0 + 1.0f;
        rock.minZ = z0 - 1.0f;
        rock.instance.Update();
    }
}

void RestoreRockShields() {
    for (RockShield& rock : RockShields) {
        rock.active = 1;
        rock.hitsLeft = RockShield::kHits;
        rock.instance.object.uniformScale = 1.0f;
    }
}
