/*
 * Turns the drop request left by a dying alien into at most one falling capsule, moves what is
 * falling and applies a catch. SetUpCapsules has to run before the first roll, because it sums the
 * chances into the thresholds that CapsuleKindForRoll compares with. One number stands for a kind
 * throughout: it indexes the model paths, the chances, the thresholds and the capsule slots, so
 * their orders must agree.
 */
#include "gameplay/capsules.h"

#include "audio/sound_globals.h"
#include "gameplay/play_clock.h"
#include "gameplay/play_frame.h"
#include "gameplay/play_state.h"
#include "math/bounding_sphere.h"
#include "math/full_turn.h"
#include "math/game_random.h"

namespace {
constexpr const char* kCapsuleModels[kCapsuleKinds] = {
    "Data/Models\\ExtraShipCap.vlf", "Data/Models\\PowerMeterCap.vlf", "Data/Models\\ShieldCap.vlf",
    "Data/Models\\GenericCap.vlf"};
constexpr float kDropChances[kCapsuleKinds] = {5.0f, 45.0f, 45.0f, 5.0f};   // per mille
constexpr int8_t kMaxLives = 5;

void TakeEffect(CapsuleKind kind) {
    switch (kind) {
        case CapsuleKind::ExtraShip:
            // With five lives already, the capsule is used up without a life or a sound.
            if (lives <= kMaxLives - 1) {
                lives += 1;
                SoundExtraShip.Play();
            }
            break;
        case CapsuleKind::PowerMeter:
            powerLevel = 5;
            SoundPowerMeterFull.Play();
            superPlasma = 1;
            GlobalWeapons.superPlasmaStart = PlayClock::Now();
            break;
        case CapsuleKind::ShieldCapsule:
            GlobalShipShield.state = ShieldRequested;
            break;
        case CapsuleKind::Warp:
            // This runs inside UpdateCapsules' loop. BeginWave makes every capsule inactive and
            // puts the ship in WaveIntro, so nothing more can be caught in the same pass.
            BeginWave(false);
            SoundWarp.Play();
            break;
    }
}
}  // namespace

void SetUpCapsules() {
    for (int i = 0; i < kCapsuleKinds; ++i) {
        Capsules[i].Init();
        Capsules[i].Load(kCapsuleModels[i]);
    }
    float total = 0.0f;
    for (int i = 0; i < kCapsuleKinds; ++i) {
        total += kDropChances[i];
        GlobalCapsuleDrop.thresholds[i] = total;
    }
}

int CapsuleKindForRoll(float r, uint32_t wave) {
    const float* t = GlobalCapsuleDrop.thresholds;
    // Of the 1000 possible rolls, 4, 44, 44 and 4 give the kinds in order, 96 in all. A roll of 30
    // lies between 5 and 50 and gives 1, the power meter.
    if (0.0f < r && r < t[0]) return 0;
    if (t[0] < r && r < t[1]) return 1;
    if (t[1] < r && r < t[2]) return 2;
    if (t[2] < r && r < t[3] && wave < kLastWave) return 3;
    return -1;
}

void UpdateCapsules() {
    CapsuleDrop& drop = GlobalCapsuleDrop;
    if (drop.requested) {
        const float r = static_cast<float>(GameRandom::Next() % 1000);
        const int kind = CapsuleKindForRoll(r, waveNumber);
        // The request is spent whatever the roll gave. If the chosen kind is already falling, that
        // capsule keeps its course and the new drop is lost.
        drop.requested = 0;
        if (kind >= 0 && Capsules[kind].state == CapsuleInactive) {
            Capsules[kind].state = CapsuleFalling;
            Capsules[kind].instance.object.SetPosition(drop.position.x, drop.position.y, drop.position.z);
        }
    }
    for (int i = 0; i < kCapsuleKinds; ++i) {
        Capsule& capsule = Capsules[i];
        SceneObject& object = capsule.instance.object;
        if (capsule.state == CapsuleFalling) {
            // One unit a frame: a capsule dropped at z = 60 becomes inactive on its 71st step, at
            // -11.
            object.position.z -= 1.0f;
            object.rotation.x = WithinFullTurn(object.rotation.x + 0.05f);
            object.rotation.y = WithinFullTurn(object.rotation.y + 0.05f);
            object.rotation.z = WithinFullTurn(object.rotation.z + 0.05f);
            if (object.position.z < -10.0f) capsule.state = CapsuleInactive;
            capsule.instance.Update();
        }
        if (GlobalShip.state != ShipState::Playing || PlayMode != Running) continue;
        if (capsule.state == CapsuleFalling &&
            PointInSphereAt(object.position, GlobalShip.instance.bounds, GlobalShip.instance.object.position)) {
            capsule.state = CapsuleInactive;
            TakeEffect(static_cast<CapsuleKind>(i));
        }
    }
}
