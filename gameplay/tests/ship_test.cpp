// The ship and its weapons: steering and bank, the respawn and its timings, lives and game over,
// lasers and the cool-down, the power meter, super plasma and its end, and the play clock.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/sound_globals.h"
#include "gameplay/alien_wave.h"
#include "gameplay/play_clock.h"
#include "gameplay/play_frame.h"
#include "gameplay/play_state.h"
#include "gameplay/tests/play_fixture.h"
#include "platform/clock/clock.h"
#include "platform/clock/headless/headless_clock.h"
#include "platform/window/headless/headless_events.h"
#include "platform/window/virtual_key.h"
#include "shell/shell_globals.h"

namespace {
class ShipTest : public PlayFixture {
protected:
    // A still wave of three two-hit scorpions in column 4 (x -5), rows 8 to 10, that never
    // fires: six hits stand in one line in front of a ship at x -5.
    void StartColumnWave() {
        Wave wave;
        wave.baseSpeed = wave.topSpeed = 0.0f;
        for (int row = 8; row <= 10; ++row) wave.cells[row][4] = 4;
        WriteWave(1, wave);
        StartGame();
        ASSERT_TRUE(UntilFormed());
        GlobalWave.alienFireInterval = 0xFFFFFFFF;
        FinishFade();
    }
    // Steers the ship to `x` in one frame (3 mouse counts a unit), with the button as given.
    static void MoveShipTo(float x, bool button = false) {
        const float from = GlobalShip.instance.object.position.x;
        MouseFrame(static_cast<int>(std::lround((x - from) * 3.0f)), button);
    }
    static int Flying(const Shot (&pool)[kShotSlots]) {
        int n = 0;
        for (const Shot& shot : pool) n += shot.state == ShotFlying;
        return n;
    }
};

TEST_F(ShipTest, TheMouseSteersWithinTheFieldAndTheShipBanks) {
    StartColumnWave();
    MouseFrame(30, false);   // 30 counts move 10 units
    EXPECT_FLOAT_EQ(GlobalShip.instance.object.position.x, 10.0f);
    EXPECT_FLOAT_EQ(GlobalShip.instance.object.rotation.z, -10.0f * 2.0f / 110.0f);
    EXPECT_FLOAT_EQ(PlayCamera.position.x, 10.0f / 3.0f);
    MouseFrame(3000, false);
    EXPECT_EQ(GlobalShip.instance.object.position.x, 55.0f);
    EXPECT_FLOAT_EQ(GlobalShip.instance.object.rotation.z, -1.0f);
    MouseFrame(-6000, false);
    EXPECT_EQ(GlobalShip.instance.object.position.x, -55.0f);
}

TEST_F(ShipTest, ALaserLeavesEveryTwentyFramesOrAsSoonAsTheLastOneHit) {
    StartColumnWave();
    MoveShipTo(30.0f, true);   // nothing in line
    ASSERT_EQ(Flying(Lasers), 1);
    int frames = 0;
    while (Flying(Lasers) < 2 && frames < 40) {
        MouseFrame(0, true);
        ++frames;
    }
    EXPECT_EQ(frames, 20);
    // In line with the column at x -5 the next laser leaves the frame after the hit.
    MoveShipTo(-5.0f);
    FramesUntil([] { return Flying(Lasers) == 0; }, 80);
    MouseFrame(0, true);
    ASSERT_EQ(Flying(Lasers), 1);
    int hitFrame = -1;
    for (int f = 1; f < 40 && hitFrame < 0; ++f) {
        MouseFrame(0, true);
        if (Flying(Lasers) == 0) hitFrame = f;
    }
    ASSERT_GT(hitFrame, 0);
    EXPECT_EQ(powerLevel, 1);
    MouseFrame(0, true);
    EXPECT_EQ(Flying(Lasers), 1) << "launched on the frame after the hit";
}

TEST_F(ShipTest, FiveLaserHitsSwitchToPlasmaAtOnceAndALaserInFlightNoLongerEmptiesTheMeter) {
    StartColumnWave();
    MoveShipTo(-5.0f);
    int frames = 0;
    while (powerLevel < 5 && frames < 400) {
        MouseFrame(0, true);
        ++frames;
        if (powerLevel < 5) {
            EXPECT_FALSE(superPlasma);
        }
    }
    ASSERT_EQ(powerLevel, 5);
    EXPECT_TRUE(superPlasma) << "in the frame of the fifth hit";
    EXPECT_TRUE(Played(SoundPowerMeterFull));
    EXPECT_EQ(GlobalWeapons.superPlasmaStart, PlayClock::Now());
    // A laser already in flight that misses keeps the meter full.
    Shot& late = Lasers[9];
    late.state = ShotFlying;
    late.instance.object.SetPosition(40.0f, 0.0f, 200.0f);
    late.instance.object.SetVelocity(0.0f, 0.0f, 4.0f);
    MouseFrame(0, false);
    FramesUntil([&] { return late.state == ShotIdle; }, 20);
    EXPECT_EQ(powerLevel, 5);
    EXPECT_TRUE(superPlasma);
    // Plasma now, every 7 frames when it does not hit.
    MoveShipTo(45.0f, true);   // out of line
    EXPECT_EQ(Flying(PlasmaShots), 1);
    EXPECT_EQ(Flying(Lasers), 0);
    int gap = 0;
    while (Flying(PlasmaShots) < 2 && gap < 20) {
        MouseFrame(0, true);
        ++gap;
    }
    EXPECT_EQ(gap, 7);
}

// The first plasma shot fired after super plasma began that misses ends it; a shot from before
// does not. The machine has been up for almost 2^32 milliseconds and the clock wraps on the way.
TEST_F(ShipTest, OnlyAPlasmaShotFiredSinceSuperPlasmaBeganEndsItByMissing) {
    StartColumnWave();
    HeadlessClock::Advance(0xFFFFFFFFu - ReadMillisecondClock() - 100u);
    MoveShipTo(45.0f);   // nothing in line
    // The power-meter capsule falls onto the ship.
    Capsule& capsule = Capsules[static_cast<int>(CapsuleKind::PowerMeter)];
    capsule.state = CapsuleFalling;
    capsule.instance.object.SetPosition(45.0f, 0.0f, 1.0f);
    Frame();
    ASSERT_TRUE(superPlasma);
    ASSERT_EQ(powerLevel, 5);
    const uint32_t start = GlobalWeapons.superPlasmaStart;
    // A plasma shot of an earlier period, about to leave the field.
    Shot& old = PlasmaShots[15];
    old.state = ShotFlying;
    old.instance.object.SetPosition(50.0f, 0.0f, 224.0f);
    old.instance.object.SetVelocity(0.0f, 0.0f, 4.0f);
    GlobalWeapons.plasmaFireTime[15] = start - 1000;
    Frame();
    EXPECT_EQ(old.state, ShotIdle);
    EXPECT_TRUE(superPlasma) << "fired before super plasma began";
    // A shot fired now, after the clock's wrap, misses 54 frames later.
    MouseFrame(0, true);
    ASSERT_EQ(Flying(PlasmaShots), 1);
    EXPECT_LT(GlobalWeapons.plasmaFireTime[0], start) << "the clock wrapped";
    MouseFrame(0, false);
    ASSERT_TRUE(FramesUntil([] { return !superPlasma; }, 70));
    EXPECT_EQ(powerLevel, 0);
    EXPECT_TRUE(Played(SoundPowerMeterEmpty));
}

TEST_F(ShipTest, AMissingLaserEmptiesTheMeterAndRocksLeaveItAlone) {
    StartColumnWave();
    powerLevel = 3;
    // A laser into the left rock shield.
    const Vector3 rock = RockShields[0].instance.object.position;
    Shot& laser = Lasers[4];
    laser.state = ShotFlying;
    laser.instance.object.SetPosition(rock.x, rock.y, rock.z - 4.0f);
    laser.instance.object.SetVelocity(0.0f, 0.0f, 4.0f);
    Frame();
    EXPECT_EQ(laser.state, ShotIdle);
    EXPECT_EQ(RockShields[0].hitsLeft, 5u);
    EXPECT_EQ(powerLevel, 3);
    // A laser that leaves the field.
    laser.state = ShotFlying;
    laser.instance.object.SetPosition(50.0f, 0.0f, 223.0f);
    Frame();
    EXPECT_EQ(laser.state, ShotIdle);
    EXPECT_EQ(powerLevel, 0);
}

// From the hit: 45 frames destroyed, recentring 3 a frame, ten frames flying in from z -5, a blink
// of 60 frames toggling every 3; each respawn costs a ship in reserve and losing the last ends it.
TEST_F(ShipTest, TheShipRespawnsOnItsTimingsUntilNoShipIsLeft) {
    StartColumnWave();
    MoveShipTo(30.0f);   // recentring takes 10 frames
    GlobalShip.destroyedFrames = 0;
    ASSERT_EQ(lives, 2);
    std::vector<ShipState> states;
    std::vector<uint8_t> hidden;
    GlobalShip.pendingHit = 1;
    powerLevel = 4;
    for (int f = 0; f < 200; ++f) {
        Frame();
        states.push_back(GlobalShip.state);
        hidden.push_back(GlobalShip.hidden);
    }
    EXPECT_EQ(powerLevel, 0);
    auto first = [&](ShipState state) {
        for (size_t i = 0; i < states.size(); ++i) {
            if (states[i] == state) return static_cast<int>(i);
        }
        return -1;
    };
    EXPECT_EQ(first(ShipState::Destroyed), 0);
    EXPECT_EQ(first(ShipState::Recentring), 45);
    EXPECT_EQ(first(ShipState::FlyingIn), 55) << "x 30 to 0 at 3 a frame";
    EXPECT_EQ(first(ShipState::Playing), 65);
    EXPECT_EQ(lives, 1);
    // The blink: hidden from the respawn frame, toggling every 3 frames, over after 60.
    EXPECT_EQ(hidden[55], 1);
    EXPECT_EQ(hidden[57], 1);
    EXPECT_EQ(hidden[58], 0);
    EXPECT_EQ(hidden[61], 1);
    EXPECT_EQ(GlobalShip.blinking, 0);
    EXPECT_EQ(hidden[116], 0);

    // The last ship: lives 1 -> 0 comes back once more; then the game is over.
    GlobalShip.pendingHit = 1;
    ASSERT_TRUE(FramesUntil([] { return GlobalShip.state == ShipState::FlyingIn; }, 100));
    EXPECT_EQ(lives, 0);
    FramesUntil([] { return GlobalShip.state == ShipState::Playing; }, 20);
    GlobalShip.blinking = 0;
    GlobalShip.pendingHit = 1;
    ASSERT_TRUE(FramesUntil([] { return PlayMode == Stopped; }, 100));
    EXPECT_EQ(GlobalShip.state, ShipState::GameOver);
    EXPECT_TRUE(Played(SoundGameOver));
    EXPECT_EQ(GlobalScreenFade.FadePhase, FadingOut);
    ASSERT_TRUE(FramesUntil([] { return InPlay == 0; }, 80));
    EXPECT_EQ(GlobalShip.state, ShipState::Destroyed);
    EXPECT_EQ(GlobalScreenFade.FadePhase, FadingIn) << "the front end fades in";
}

// The last ship lost while an Escape's fade-out runs leaves that fade alone: the screen does not
// clear again and the game ends when the Escape's fade ends.
TEST_F(ShipTest, TheLastShipLostDuringEscapeKeepsTheEndingFade) {
    StartColumnWave();
    lives = 0;
    GlobalShip.pendingHit = 1;
    HeadlessEvents::PushKey(kKeyEscape);
    float alpha = 0.0f;
    int frames = 0;
    while (InPlay && frames < 200) {
        Frame();
        ++frames;
        if (!InPlay) break;   // the front end's fade-in begins
        EXPECT_GE(GlobalScreenFade.FadeAlpha, alpha) << "frame " << frames;
        alpha = GlobalScreenFade.FadeAlpha;
    }
    EXPECT_EQ(frames, 65);
    EXPECT_EQ(lives, -1);
}

TEST_F(ShipTest, AnAlienShotDestroysTheShipButPassesABlinkingOneAndVanishesOnTheShield) {
    StartColumnWave();
    struct Case {
        const char* name;
        bool blinking, shield;
        bool destroyed, shotLeft;
    };
    const Case kCases[] = {{"open", false, false, true, true},
                           {"blinking", true, false, false, true},
                           {"shielded", false, true, false, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        GlobalShip.state = ShipState::Playing;
        GlobalShip.pendingHit = 0;
        GlobalShip.blinking = c.blinking;
        GlobalShip.blinkFrames = 1;
        GlobalShipShield.state = c.shield ? ShieldShown : ShieldOff;
        shieldFrames = 0;
        Shot& shot = AlienShots[0];
        const Vector3 ship = GlobalShip.instance.object.position;
        shot.state = ShotFlying;
        shot.instance.object.SetPosition(ship.x, ship.y, ship.z + 3.0f);
        shot.instance.object.SetVelocity(0.0f, 0.0f, -3.0f);
        Frame();
        EXPECT_EQ(GlobalShip.pendingHit != 0, c.destroyed);
        EXPECT_EQ(shot.state == ShotFlying, c.shotLeft);
        shot.state = ShotIdle;
        GlobalShip.pendingHit = 0;
    }
}
}  // namespace
