// The ship shield, the rock shields, the capsules with their drop roll and effects, explosions,
// and the pools that never overflow.
#include <gtest/gtest.h>

#include "audio/sound_globals.h"
#include "gameplay/alien_attacks.h"
#include "gameplay/alien_wave.h"
#include "gameplay/capsules.h"
#include "gameplay/explosions.h"
#include "gameplay/play_frame.h"
#include "gameplay/play_state.h"
#include "gameplay/shields.h"
#include "gameplay/tests/play_fixture.h"
#include "math/material_list.h"
#include "platform/window/headless/headless_events.h"
#include "platform/window/virtual_key.h"
#include "shell/shell_globals.h"

namespace {
class ShieldCapsuleTest : public PlayFixture {
protected:
    // A still wave of one squid far to the left that never fires nor dives.
    void StartQuietWave() {
        Wave wave;
        wave.baseSpeed = wave.topSpeed = 0.0f;
        wave.cells[0][0] = 1;
        WriteWave(1, wave);
        WriteWave(2, wave);
        StartGame();
        ASSERT_TRUE(UntilFormed());
        GlobalWave.alienFireInterval = 0xFFFFFFFF;
        FinishFade();
    }
    // Capsule `kind` falling onto the ship: caught in the next frame.
    static void DropOnShip(CapsuleKind kind) {
        Capsule& capsule = Capsules[static_cast<int>(kind)];
        const Vector3& ship = GlobalShip.instance.object.position;
        capsule.state = CapsuleFalling;
        capsule.instance.object.SetPosition(ship.x, ship.y, ship.z + 1.0f);
    }
    static float ShieldGreen() { return GlobalMaterials.materials[2].emissive.g; }
};

TEST_F(ShieldCapsuleTest, RockShieldsDriftWithTheVelocitiesOfTheSeededGenerator) {
    EXPECT_EQ(RockShields[0].velocity.x, 9.0f);
    EXPECT_EQ(RockShields[0].velocity.y, 0.0f);
    EXPECT_EQ(RockShields[0].velocity.z, 7.0f);
    EXPECT_EQ(RockShields[1].velocity.x, 9.0f);
    EXPECT_EQ(RockShields[1].velocity.z, 6.0f);
    EXPECT_EQ(RockShields[0].instance.object.position.x, -33.0f);
    EXPECT_EQ(RockShields[1].instance.object.position.z, 23.0f);
    EXPECT_FLOAT_EQ(RockShields[0].minX, -34.0f);
    EXPECT_FLOAT_EQ(RockShields[1].maxX, 34.0f);
    StartQuietWave();
    // The drift stays inside the box, bouncing off its sides.
    for (int f = 0; f < 400; ++f) {
        Frame();
        for (const RockShield& rock : RockShields) {
            const Vector3& p = rock.instance.object.position;
            ASSERT_GE(p.x, rock.minX);
            ASSERT_LE(p.x, rock.maxX);
            ASSERT_GE(p.z, rock.minZ);
            ASSERT_LE(p.z, rock.maxZ);
        }
    }
}

TEST_F(ShieldCapsuleTest, ARockShrinksWithFiveHitsBurstsAtTheSixthAndIsBackNextWave) {
    StartQuietWave();
    RockShield& rock = RockShields[1];
    const float radius = rock.instance.bounds.w;
    for (int hit = 0; hit < 5; ++hit) {
        const Vector3 p = rock.instance.object.position;
        Shot& shot = AlienShots[hit];
        shot.state = ShotFlying;
        shot.instance.object.SetPosition(p.x, p.y, p.z + 3.0f);
        shot.instance.object.SetVelocity(0.0f, 0.0f, -3.0f);
        Frame();
        EXPECT_EQ(shot.state, ShotIdle);
    }
    EXPECT_TRUE(rock.active);
    EXPECT_EQ(rock.hitsLeft, 1u);
    EXPECT_NEAR(rock.instance.object.uniformScale, 0.95f, 1e-5f);
    EXPECT_EQ(rock.instance.bounds.w, radius) << "the collision sphere keeps its size";
    EXPECT_TRUE(Played(SoundHitRockShield));
    HitRockShield(rock);
    EXPECT_FALSE(rock.active);
    EXPECT_TRUE(Played(SoundExplode));
    int explosions = 0;
    for (const Billboard& b : ExplosionBillboards) explosions += b.active;
    EXPECT_EQ(explosions, 1);
    // A shot passes where the rock was.
    const Vector3 p = rock.instance.object.position;
    AlienShots[0].state = ShotFlying;
    AlienShots[0].instance.object.SetPosition(p.x, p.y, p.z + 3.0f);
    Frame();
    EXPECT_EQ(AlienShots[0].state, ShotFlying);
    BeginWave(false);
    EXPECT_TRUE(rock.active);
    EXPECT_EQ(rock.hitsLeft, 6u);
    EXPECT_EQ(rock.instance.object.uniformScale, 1.0f);
}

// On for 300 frames; the warning sound 60 frames before the end, when the glow starts turning
// from white to red; then it bursts.
TEST_F(ShieldCapsuleTest, TheShieldCapsuleGivesThreeHundredFramesWithAWarningAndAFade) {
    StartQuietWave();
    DropOnShip(CapsuleKind::ShieldCapsule);
    Frame();
    ASSERT_EQ(GlobalShipShield.state, ShieldShown) << "on in the frame it was caught";
    EXPECT_EQ(shieldFrames, 1u);
    EXPECT_TRUE(Played(SoundShieldOn));
    EXPECT_EQ(ShieldGreen(), 1.0f);
    EXPECT_EQ(Capsules[2].state, CapsuleInactive);
    while (shieldFrames < 239) Frame();
    EXPECT_FALSE(Played(SoundShieldOff));
    EXPECT_EQ(ShieldGreen(), 1.0f);
    Frame();
    EXPECT_TRUE(Played(SoundShieldOff)) << "60 frames before the end";
    EXPECT_FLOAT_EQ(ShieldGreen(), 1.0f - 0.016f);
    while (shieldFrames < 299) Frame();
    EXPECT_EQ(GlobalShipShield.state, ShieldShown);
    EXPECT_FALSE(ShieldBreakParticles.active);
    Frame();
    EXPECT_EQ(GlobalShipShield.state, ShieldOff);
    EXPECT_TRUE(ShieldBreakParticles.active);
    EXPECT_EQ(ShieldBreakParticles.flags, 3);
    EXPECT_NEAR(ShieldGreen(), 1.0f - 61 * 0.016f, 1e-4f) << "red at the end";
    // A new shield glows white again.
    DropOnShip(CapsuleKind::ShieldCapsule);
    Frame();
    EXPECT_EQ(ShieldGreen(), 1.0f);
}

TEST_F(ShieldCapsuleTest, TheDropRollTakesStrictBoundariesAndNoWarpOnTheLastWave) {
    struct Case {
        float roll;
        uint32_t wave;
        int kind;
    };
    const Case kCases[] = {
        {0, 1, -1},  {1, 1, 0},   {4, 1, 0},   {5, 1, -1},  {6, 1, 1},    {49, 1, 1},  {50, 1, -1},
        {51, 1, 2},  {94, 1, 2},  {95, 1, -1}, {96, 1, 3},  {99, 48, 3},  {99, 49, -1}, {96, 49, -1},
        {100, 1, -1}, {999, 1, -1},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(CapsuleKindForRoll(c.roll, c.wave), c.kind) << "roll " << c.roll << " on wave " << c.wave;
    }
}

TEST_F(ShieldCapsuleTest, CaughtCapsulesTakeEffect) {
    StartQuietWave();
    // An extra ship, up to five in reserve.
    lives = 4;
    DropOnShip(CapsuleKind::ExtraShip);
    Frame();
    EXPECT_EQ(lives, 5);
    EXPECT_TRUE(Played(SoundExtraShip));
    DropOnShip(CapsuleKind::ExtraShip);
    Frame();
    EXPECT_EQ(lives, 5);
    EXPECT_EQ(Capsules[0].state, CapsuleInactive) << "used up without effect";
    EXPECT_FALSE(Played(SoundExtraShip));
    // The warp: the next wave at once, with its banner for 80 frames.
    DropOnShip(CapsuleKind::Warp);
    Capsules[1].state = CapsuleFalling;
    Capsules[1].instance.object.SetPosition(40.0f, 0.0f, 100.0f);
    Frame();
    EXPECT_EQ(waveNumber, 2u);
    EXPECT_EQ(GlobalWave.phase, AliensArriving);
    EXPECT_EQ(Capsules[1].state, CapsuleInactive) << "the warp removes the other capsules";
    EXPECT_TRUE(Played(SoundWarp));
    EXPECT_TRUE(WaveBanner.showing);
    Frames(79);
    EXPECT_FALSE(WaveBanner.showing);
}

TEST_F(ShieldCapsuleTest, ACapsuleFallsFromTheKillAndIsMissedOutOfLine) {
    StartQuietWave();
    Alien& alien = Aliens[0];
    const Vector3 at = alien.instance.object.position;
    GlobalCapsuleDrop.requested = 1;
    GlobalCapsuleDrop.position = at;
    // Find a roll that drops the power-meter capsule: the generator is the game's, so draw until
    // the next value would give one, then let the capsule update draw it.
    Capsule& capsule = Capsules[1];
    int tries = 0;
    while (capsule.state == CapsuleInactive && tries < 1000) {
        GlobalCapsuleDrop.requested = 1;
        UpdateCapsules();
        for (Capsule& other : Capsules) {
            if (&other != &capsule) other.state = 0;
        }
        ++tries;
    }
    ASSERT_EQ(capsule.state, CapsuleFalling);
    const float z = capsule.instance.object.position.z;
    EXPECT_EQ(capsule.instance.object.position.x, at.x);
    Frame();
    EXPECT_EQ(capsule.instance.object.position.z, z - 1.0f);
    EXPECT_FLOAT_EQ(capsule.instance.object.rotation.y, 0.1f);
    // The ship stays at x 0, the capsule falls at x -45: it passes and goes at z -10.
    ASSERT_TRUE(FramesUntil([&] { return capsule.state == CapsuleInactive; }, 200));
    EXPECT_LT(capsule.instance.object.position.z, -10.0f);
    EXPECT_EQ(powerLevel, 0);
}

TEST_F(ShieldCapsuleTest, AWarpCaughtWhileTheGameEndsDoesNothing) {
    StartQuietWave();
    HeadlessEvents::PushKey(kKeyEscape);
    Frame();
    ASSERT_EQ(PlayMode, Stopped);
    DropOnShip(CapsuleKind::Warp);
    Frame();
    EXPECT_EQ(waveNumber, 1u);
    EXPECT_EQ(PlayMode, Stopped);
    EXPECT_EQ(GlobalScreenFade.FadePhase, FadingOut);
    ASSERT_TRUE(FramesUntil([] { return InPlay == 0; }, 100)) << "the game still ends";
}

TEST_F(ShieldCapsuleTest, FullPoolsStartNothing) {
    StartQuietWave();
    for (int i = 0; i < kExplosionSlots + 4; ++i) SpawnExplosion(Aliens[0].instance.model, 0.0f, 0.0f, 50.0f);
    int active = 0;
    for (int i = 0; i < kExplosionSlots; ++i) active += ExplosionBillboards[i].active && ExplosionParticles[i].active;
    EXPECT_EQ(active, kExplosionSlots);
    for (const ParticleSystem& burst : ExplosionParticles) EXPECT_LE(burst.count, ParticleSystem::kPoolSize);
    // A model of more triangles than a burst holds.
    SpawnExplosion(Backdrop.model, 0.0f, 0.0f, 50.0f);
    ExplosionBillboards[3].active = 0;
    SpawnExplosion(Backdrop.model, 0.0f, 0.0f, 50.0f);
    EXPECT_LE(ExplosionParticles[3].count, ParticleSystem::kPoolSize);
    Frames(3);
    for (int i = 0; i < kShotSlots; ++i) EXPECT_TRUE(LaunchAlienShot(Aliens[0]));
    EXPECT_FALSE(LaunchAlienShot(Aliens[0]));
}
}  // namespace
