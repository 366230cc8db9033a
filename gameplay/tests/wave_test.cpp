// The waves and the formation: wave files good and damaged, the placement and its random draws,
// the fly-in, the march and its speed, hits, dives, the formation's fire, and the end of a wave.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "audio/sound_globals.h"
#include "frontend/frontend_globals.h"
#include "gameplay/alien_attacks.h"
#include "gameplay/alien_wave.h"
#include "gameplay/formation.h"
#include "gameplay/play_frame.h"
#include "gameplay/play_state.h"
#include "gameplay/tests/play_fixture.h"
#include "math/game_random.h"
#include "platform/window/headless/headless_events.h"
#include "platform/window/virtual_key.h"
#include "scene/model.h"
#include "scene/scene_globals.h"
#include "shell/shell_globals.h"

namespace {
class WaveTest : public PlayFixture {
protected:
    // A wave of `count` aliens of `kind` along row `row` from column 0.
    static Wave RowWave(int count, uint32_t kind = 1, int row = 0) {
        Wave wave;
        for (int c = 0; c < count && c < 10; ++c) wave.cells[row][c] = kind;
        return wave;
    }
    // No formation shot for the rest of the wave.
    static void HoldFire() { GlobalWave.alienFireInterval = 0xFFFFFFFF; }
    // The ship shield on for good: alien shots that reach the ship vanish.
    static void ShieldForGood() {
        GlobalShipShield.duration = 1000000;
        GlobalShipShield.state = ShieldRequested;
    }
    static int CountState(AlienState state) {
        int n = 0;
        for (const Alien& alien : Aliens) n += alien.state == state;
        return n;
    }
    static Alien* FindState(AlienState state) {
        for (Alien& alien : Aliens) {
            if (alien.state == state) return &alien;
        }
        return nullptr;
    }
    // A laser flying in slot `slot` that reaches (x, y, z) with its next move.
    static void LaserTowards(int slot, float x, float y, float z) {
        Shot& laser = Lasers[slot];
        laser.state = ShotFlying;
        laser.instance.object.SetPosition(x, y, z - 4.0f);
        laser.instance.object.SetVelocity(0.0f, 0.0f, 4.0f);
    }
};

// --- Wave files ---

TEST_F(WaveTest, AWaveFileGivesItsNumbersAndGrid) {
    Wave wave = RowWave(3, 2, 4);
    wave.cells[10][9] = 5;
    wave.baseSpeed = 0.25f;
    wave.topSpeed = 0.75f;
    wave.fireMin = 40;
    wave.fireMax = 90;
    wave.diverFire = 17;
    WriteWave(1, wave);
    StartGame();
    const AlienWave& w = GlobalWave;
    EXPECT_EQ(waveNumber, 1u);
    EXPECT_EQ(w.alienCount, 4);
    EXPECT_EQ(w.aliensLeft, 4);
    EXPECT_FLOAT_EQ(w.baseSpeed, 0.25f);
    EXPECT_FLOAT_EQ(w.topSpeed, 0.75f);
    EXPECT_FLOAT_EQ(w.speedStep, 0.125f);
    EXPECT_EQ(w.fireMinInterval, 40u);
    EXPECT_EQ(w.fireMaxInterval, 90u);
    EXPECT_EQ(w.diverFireInterval, 17u);
    EXPECT_EQ(w.grid[0][4], 2u);
    EXPECT_EQ(w.grid[9][10], 5u);
    EXPECT_EQ(w.phase, AliensArriving);
    // Slots in grid order: row 4 first, then the octo at the nearest row's right end.
    EXPECT_EQ(Aliens[0].hitsLeft, 2);
    EXPECT_EQ(Aliens[0].scoreValue, 20u);
    EXPECT_FLOAT_EQ(Aliens[2].home.x, -25.0f);
    EXPECT_FLOAT_EQ(Aliens[2].home.z, 116.0f);
    EXPECT_FLOAT_EQ(Aliens[3].home.x, 45.0f);
    EXPECT_FLOAT_EQ(Aliens[3].home.z, 68.0f);
    EXPECT_EQ(Aliens[3].scoreValue, 50u);
    EXPECT_EQ(Aliens[4].state, AlienState::Empty);
    EXPECT_EQ(std::strcmp(Aliens[3].instance.model->name, "Data/models\\octo.vlf"), 0);
}

TEST_F(WaveTest, PlacementDrawsTheMarchThenEachFlyInDepthFromTheSeededGenerator) {
    // Start-up seeds the generator with 33 last (the right rock) and draws two numbers from it.
    WriteWave(1, RowWave(3));
    StartGame();
    GameRandom::Seed(33);
    GameRandom::Next();
    GameRandom::Next();
    const float direction = GameRandom::Next() % 1000 > 500 ? 1.0f : -1.0f;
    EXPECT_EQ(GlobalWave.marchDirection.x, direction);
    for (int k = 0; k < 3; ++k) {
        const float z = static_cast<float>(11 * 50 + GameRandom::Next() % 50);
        // No frame has run yet: each alien stands at its starting depth.
        EXPECT_FLOAT_EQ(Aliens[k].instance.object.position.z, z) << "alien " << k;
    }
}

struct DamagedWave {
    const char* name;
    std::string bytes;      // "-" for no file
    int aliens;             // aliens placed
};

// Every kind of damaged file plays without a crash and without locking the game: a wave with no
// alien moves on to the next wave by itself; a wave with aliens keeps its formation within reach.
TEST_F(WaveTest, DamagedWaveFilesNeitherCrashNorLockTheGame) {
    auto speedBits = [](float speed) {
        std::string bytes(4, '\0');
        std::memcpy(bytes.data(), &speed, 4);
        return bytes;
    };
    Wave many;
    for (auto& row : many.cells) {
        for (uint32_t& cell : row) cell = 1;
    }
    Wave oddKinds = RowWave(4);
    oddKinds.cells[0][1] = 6;
    oddKinds.cells[0][2] = 0xFFFFFFFF;
    Wave fixedFire = RowWave(5, 1, 10);
    fixedFire.fireMin = 30;
    fixedFire.fireMax = 30;
    Wave reversedFire = fixedFire;
    reversedFire.fireMax = 10;
    const std::string full = WaveBytes(RowWave(5));
    std::string nanSpeeds = full, negative = full, infinite = full;
    nanSpeeds.replace(0, 4, speedBits(std::numeric_limits<float>::quiet_NaN()));
    nanSpeeds.replace(4, 4, speedBits(std::numeric_limits<float>::quiet_NaN()));
    negative.replace(0, 4, speedBits(-3.0f));
    negative.replace(4, 4, speedBits(-9.0f));
    infinite.replace(0, 4, speedBits(std::numeric_limits<float>::infinity()));
    infinite.replace(4, 4, speedBits(-std::numeric_limits<float>::infinity()));
    const DamagedWave kCases[] = {
        {"missing", "-", 0},
        {"empty", "", 0},
        {"shorter than the numbers", full.substr(0, 13), 0},
        {"numbers only", full.substr(0, 20), 0},
        {"cut inside the first row", full.substr(0, 20 + 4 * 3 + 2), 3},
        {"every cell an alien", WaveBytes(many), 50},
        {"kinds outside 1 to 5", WaveBytes(oddKinds), 2},
        {"fire maximum equal to its minimum", WaveBytes(fixedFire), 5},
        {"fire maximum below its minimum", WaveBytes(reversedFire), 5},
        {"speeds not a number", nanSpeeds, 5},
        {"negative speeds", negative, 5},
        {"infinite speeds", infinite, 5},
    };
    for (const DamagedWave& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.bytes == "-") {
            std::remove("Data/waves/wave.1");
        } else {
            WriteWaveBytes(1, c.bytes);
        }
        StartGame();
        EXPECT_EQ(GlobalWave.alienCount, c.aliens);
        int placed = 0;
        for (const Alien& alien : Aliens) placed += alien.state != AlienState::Empty;
        EXPECT_EQ(placed, c.aliens);
        EXPECT_GE(GlobalWave.baseSpeed, 0.0f);
        EXPECT_LE(GlobalWave.baseSpeed, AlienWave::kMaxSpeed);
        EXPECT_GE(GlobalWave.topSpeed, 0.0f);
        EXPECT_LE(GlobalWave.topSpeed, AlienWave::kMaxSpeed);
        if (c.aliens == 0) {
            ASSERT_TRUE(FramesUntil([] { return waveNumber == 2; }, 400)) << "the empty wave ended";
            EXPECT_EQ(PlayMode, Running);
            continue;
        }
        ASSERT_TRUE(UntilFormed());
        ShieldForGood();
        // Fire allowed: the fixed interval fires again and again, every shot slot in turn.
        float widest = 0.0f;
        for (int f = 0; f < 300; ++f) {
            Frame();
            for (const Alien& alien : Aliens) {
                if (alien.state == AlienState::InFormation) {
                    widest = std::max(widest, std::fabs(alien.instance.object.position.x));
                }
            }
        }
        EXPECT_LT(widest, 80.0f) << "the formation stays within the ship's reach";
        EXPECT_EQ(waveNumber, 1u);
    }
}

TEST_F(WaveTest, AFixedFireIntervalFiresEveryMinimumFrames) {
    Wave wave = RowWave(3, 1, 10);
    wave.fireMin = 25;
    wave.fireMax = 25;
    WriteWave(1, wave);
    StartGame();
    ASSERT_TRUE(UntilFormed());
    ShieldForGood();
    Frames(2);
    EXPECT_EQ(GlobalWave.alienFireInterval, 25u);
    const uint32_t counter = GlobalWave.alienFireCounter;
    ASSERT_TRUE(FramesUntil([] { return GlobalWave.alienFireCounter == 1; }, 40));
    EXPECT_EQ(counter, 2u);
    ASSERT_TRUE(FramesUntil([] { return GlobalWave.alienFireCounter == 25; }, 40));
    Frame();
    EXPECT_EQ(GlobalWave.alienFireCounter, 1u) << "the next shot after exactly 25 frames";
}

// A damaged file's huge interval is cut to the bound, and the countdown it drew ends with its wave:
// the next wave fires on its own interval.
TEST_F(WaveTest, AHugeFireIntervalIsBoundedAndEndsWithItsWave) {
    Wave silent = RowWave(3, 1, 10);
    silent.fireMin = 0xAB000000u;   // about 2.9 billion frames
    silent.fireMax = 0xFFFFFFFFu;
    silent.diverFire = 0xFFFFFFFFu;
    WriteWave(1, silent);
    Wave next = RowWave(3, 1, 10);
    next.fireMin = 20;
    next.fireMax = 20;
    WriteWave(2, next);
    StartGame();
    EXPECT_EQ(GlobalWave.fireMinInterval, AlienWave::kMaxFireInterval);
    EXPECT_EQ(GlobalWave.fireMaxInterval, AlienWave::kMaxFireInterval);
    EXPECT_EQ(GlobalWave.diverFireInterval, AlienWave::kMaxFireInterval);
    ASSERT_TRUE(UntilFormed());
    ShieldForGood();
    Frames(100);   // the first shot drew the next countdown from the wave's range

    BeginWave(false);   // as a warp capsule does
    EXPECT_EQ(GlobalWave.alienFireCounter, 0u);
    EXPECT_EQ(GlobalWave.alienFireInterval, 20u);
    ASSERT_TRUE(UntilFormed());
    ShieldForGood();
    int shots = 0;
    for (int f = 0; f < 60; ++f) {
        Frame();
        for (const Shot& shot : AlienShots) shots += shot.state == ShotFlying;
    }
    EXPECT_GT(shots, 0) << "the new wave fires";
}

// --- The fly-in ---

TEST_F(WaveTest, TheWaveFliesInThenFormsWithTheShipPlayable) {
    Wave wave = RowWave(4, 1, 0);
    wave.cells[10][5] = 3;
    WriteWave(1, wave);
    StartGame();
    EXPECT_EQ(GlobalShip.state, ShipState::WaveIntro);
    // The nearest row starts at 50 to 99 against its home at 68: it may arrive at once.
    int frames = 0;
    bool flyInHeard = false;
    while (GlobalWave.phase == AliensArriving && frames < 400) {
        Frame();
        ++frames;
        flyInHeard = flyInHeard || Played(SoundFlyIn);
        if (GlobalWave.phase == AliensArriving) {
            EXPECT_EQ(GlobalShip.state, ShipState::WaveIntro);
            EXPECT_FALSE(Played(SoundBegin));
        }
    }
    EXPECT_TRUE(flyInHeard);
    EXPECT_TRUE(Played(SoundBegin)) << "on the frame the last alien arrived";
    EXPECT_EQ(GlobalShip.state, ShipState::Playing);
    EXPECT_EQ(GlobalWave.arrivedCount, 5);
    // Row 0 from 550 to 599 at 2.5 a frame down to 148.
    EXPECT_GE(frames, (550 - 148) / 3);
    EXPECT_LE(frames, (600 - 148) * 2 / 5 + 1);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Aliens[k].instance.object.position.z, Aliens[k].home.z);
    EXPECT_EQ(GlobalWave.diveTimer, 30u);
}

// --- The march ---

TEST_F(WaveTest, TheMarchSpeedsUpAsAliensDieUpToTopSpeedLessOneStep) {
    struct Case {
        const char* name;
        int aliens, killed;
    };
    const Case kCases[] = {{"a single alien marches at the base speed", 1, 0},
                           {"three of four killed", 4, 3}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Wave wave = RowWave(c.aliens);
        wave.baseSpeed = 0.2f;
        wave.topSpeed = 0.6f;
        WriteWave(1, wave);
        StartGame();
        ASSERT_TRUE(UntilFormed());
        HoldFire();
        Frame();
        EXPECT_FLOAT_EQ(GlobalWave.marchSpeed, 0.2f);
        for (int k = 0; k < c.killed; ++k) Aliens[k].Strike();
        Frames(2);
        const float step = 0.4f / static_cast<float>(c.aliens);
        const float expected = 0.2f + static_cast<float>(c.killed) * step;
        EXPECT_FLOAT_EQ(GlobalWave.marchSpeed, expected);
        if (c.killed == c.aliens - 1 && c.killed > 0) {
            EXPECT_FLOAT_EQ(expected, 0.6f - step);
        }
        // The survivor moves sideways by exactly the march speed (y bobs, z stays).
        Alien& survivor = Aliens[c.aliens - 1];
        const Vector3 before = survivor.instance.object.position;
        Frame();
        const Vector3 after = survivor.instance.object.position;
        EXPECT_NEAR(std::fabs(after.x - before.x), expected, 1e-4f);
        EXPECT_EQ(after.z, before.z);
        PlayMode = Stopped;   // the next case starts afresh
    }
}

TEST_F(WaveTest, TheFormationTurnsAtTheEdges) {
    Wave wave = RowWave(10);
    wave.baseSpeed = wave.topSpeed = 2.0f;
    WriteWave(1, wave);
    StartGame();
    ASSERT_TRUE(UntilFormed());
    HoldFire();
    float leftmost = 0.0f, rightmost = 0.0f;
    for (int f = 0; f < 200; ++f) {
        Frame();
        for (const Alien& alien : Aliens) {
            if (alien.state != AlienState::InFormation) continue;
            leftmost = std::min(leftmost, alien.instance.object.position.x);
            rightmost = std::max(rightmost, alien.instance.object.position.x);
        }
    }
    // The outer columns reach the edge at +-55 and turn one step later.
    EXPECT_LE(leftmost, -55.0f);
    EXPECT_GE(leftmost, -59.0f);
    EXPECT_GE(rightmost, 55.0f);
    EXPECT_LE(rightmost, 59.0f);
}

// --- Hits ---

TEST_F(WaveTest, TwoShotsInOneFrameKillATwoHitAlienOverTwoFramesAndADiverIsForgotten) {
    Wave wave = RowWave(5, 2, 10);   // five faces, two hits each: dives start
    WriteWave(1, wave);
    StartGame();
    ASSERT_TRUE(UntilFormed());
    HoldFire();
    ShieldForGood();
    ASSERT_TRUE(FramesUntil([] { return GlobalWave.diverActive != 0; }, 100));
    Alien* diver = FindState(AlienState::Diving);
    ASSERT_NE(diver, nullptr);
    Frames(3);
    const Vector3 p = diver->instance.object.position;
    // Both lasers reach the diver's next place in the same frame.
    LaserTowards(0, p.x, p.y, p.z - 1.0f);
    LaserTowards(1, p.x, p.y, p.z - 1.0f);
    const uint32_t scoreBefore = score;
    Frame();
    ASSERT_EQ(diver->state, AlienState::Hit);
    EXPECT_EQ(Lasers[0].state, ShotIdle);
    EXPECT_EQ(Lasers[1].state, ShotIdle);
    EXPECT_EQ(powerLevel, 2);
    Frame();
    EXPECT_EQ(diver->hitsLeft, 1);
    EXPECT_EQ(diver->state, AlienState::Hit) << "the second hit is taken in the next frame";
    EXPECT_EQ(score, scoreBefore);
    Frame();
    EXPECT_EQ(diver->state, AlienState::Empty);
    EXPECT_EQ(score, scoreBefore + 20);
    EXPECT_EQ(GlobalWave.aliensLeft, 4);
    EXPECT_EQ(GlobalWave.diverActive, 0) << "the diver died, so another may dive";
    EXPECT_TRUE(FramesUntil([] { return GlobalWave.diverActive != 0; }, 61));
}

// --- Dives ---

TEST_F(WaveTest, ADiverDescendsTurnsTowardsTheShipCrossesFiringAndReturnsFromBehind) {
    Wave wave = RowWave(5, 1, 5);
    wave.baseSpeed = wave.topSpeed = 0.0f;   // a still formation, so the path is exact
    wave.diverFire = 12;
    WriteWave(1, wave);
    StartGame();
    ASSERT_TRUE(UntilFormed());
    HoldFire();
    ShieldForGood();
    GlobalShip.instance.object.position.x = 30.0f;
    ASSERT_TRUE(FramesUntil([&] { return GlobalWave.diverActive != 0; }, 100));
    Alien& diver = *FindState(AlienState::Diving);
    const Vector3 home = diver.home;
    EXPECT_FLOAT_EQ(home.z, 108.0f);
    // Down at 1 a frame until z 50.
    ASSERT_TRUE(FramesUntil([&] { return diver.velocity.z == 0.0f; }, 60));
    EXPECT_EQ(diver.instance.object.position.z, 50.0f);
    EXPECT_EQ(diver.velocity.x, home.x <= 30.0f ? 1.0f : -1.0f) << "towards the ship";
    // Across the field, firing at once and then every 12 frames.
    int shots = 0;
    auto flying = [] {
        int n = 0;
        for (const Shot& shot : AlienShots) n += shot.state == ShotFlying;
        return n;
    };
    int lastCount = flying();
    EXPECT_EQ(lastCount, 1);
    while (diver.state == AlienState::Diving && shots < 100) {
        Frame();
        const int now = flying();
        if (now > lastCount) ++shots;
        lastCount = now;
    }
    ASSERT_EQ(diver.state, AlienState::Returning);
    EXPECT_GE(shots, 3);
    EXPECT_EQ(diver.instance.object.position.z, 250.0f);
    EXPECT_EQ(diver.instance.object.position.y, -3.0f);
    EXPECT_EQ(diver.instance.object.position.x, home.x);
    // From behind at 3 a frame to its row, then up at 0.5 a frame to its height.
    ASSERT_TRUE(FramesUntil([&] { return diver.velocity.y != 0.0f; }, 60));
    EXPECT_EQ(diver.instance.object.position.z, home.z);
    ASSERT_TRUE(FramesUntil([&] { return diver.state == AlienState::InFormation; }, 20));
    EXPECT_EQ(diver.instance.object.position.y, home.y);
    EXPECT_EQ(GlobalWave.diverActive, 0);
}

TEST_F(WaveTest, NoNewDiveWithThreeAliensLeft) {
    WriteWave(1, RowWave(3));
    StartGame();
    ASSERT_TRUE(UntilFormed());
    HoldFire();
    Frames(200);
    EXPECT_EQ(CountState(AlienState::Diving) + CountState(AlienState::Returning), 0);
}

// --- The formation's fire ---

TEST_F(WaveTest, FormationFireWaitsWhileEveryShotSlotFliesThenFiresAtOnce) {
    Wave wave = RowWave(3, 1, 10);
    WriteWave(1, wave);
    StartGame();
    ASSERT_TRUE(UntilFormed());
    ShieldForGood();
    for (Shot& shot : AlienShots) {
        shot.state = ShotFlying;
        shot.instance.object.SetPosition(80.0f, 0.0f, 200.0f);   // clear of rocks and ship
        shot.instance.object.SetVelocity(0.0f, 0.0f, -3.0f);
    }
    GlobalWave.alienFireCounter = 500;
    GlobalWave.alienFireInterval = 10;
    Frames(5);
    EXPECT_EQ(GlobalWave.alienFireCounter, 505u) << "no slot was free: the counter runs on";
    AlienShots[6].state = ShotIdle;
    Frame();
    EXPECT_EQ(AlienShots[6].state, ShotFlying);
    EXPECT_EQ(GlobalWave.alienFireCounter, 1u);
    EXPECT_LT(AlienShots[6].instance.object.position.z, 68.0f);
    EXPECT_GE(GlobalWave.alienFireInterval, 60u);
    EXPECT_LT(GlobalWave.alienFireInterval, 120u);
}

// --- The end of a wave ---

TEST_F(WaveTest, AClearedWaveLeadsToTheNextOnlyWhenItsFadeOutHasEnded) {
    WriteWave(1, RowWave(1));
    WriteWave(2, RowWave(2));
    StartGame();
    ASSERT_TRUE(UntilFormed());
    HoldFire();
    FinishFade();
    Aliens[0].Strike();
    Frame();
    ASSERT_EQ(GlobalWave.aliensLeft, 0);
    EXPECT_EQ(GlobalScreenFade.FadePhase, FadingOut);
    int frames = 1;
    while (waveNumber == 1 && frames < 200) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(waveNumber, 2u);
    // The fade-out's 67 steps: three in the frame of the kill (its start makes two), then one a frame.
    EXPECT_EQ(frames, 65);
    EXPECT_EQ(GlobalWave.phase, AliensArriving);
    EXPECT_EQ(GlobalWave.alienCount, 2);
}

// A wave's end is looked for every frame, so a kill during a fade is not lost.
TEST_F(WaveTest, AWaveClearedDuringAFadeStillEnds) {
    struct Case {
        const char* name;
        uint32_t wave;
        bool pauseDuringFadeOut;
    };
    const Case kCases[] = {
        {"cleared during the opening fade-in", 1, false},
        {"Pause pressed during the closing fade-out", 1, true},
        {"the last wave cleared during the fade-in wins", 49, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Wave wave = RowWave(1, 1, 10);   // the nearest row: it arrives at once
        WriteWave(c.wave, wave);
        WriteWave(c.wave + 1, RowWave(1));
        StartGame();
        if (c.wave != 1) {
            waveNumber = c.wave - 1;
            BeginWave(false);
        }
        ASSERT_TRUE(UntilFormed());
        HoldFire();
        if (!c.pauseDuringFadeOut) {
            ASSERT_EQ(GlobalScreenFade.FadePhase, FadingIn);
        }
        if (c.pauseDuringFadeOut) FinishFade();
        Aliens[0].Strike();
        Frame();
        ASSERT_EQ(GlobalWave.aliensLeft, 0);
        if (c.pauseDuringFadeOut) {
            Frames(10);
            HeadlessEvents::PushKey(kKeyPause);
            Frames(100);   // the screen goes black while paused
            EXPECT_EQ(PlayMode, Paused);
            EXPECT_EQ(waveNumber, 1u);
            HeadlessEvents::PushKey(kKeyPause);
        }
        const bool ended = FramesUntil(
            [&] { return waveNumber == c.wave + 1 || VictoryMessage.showing; }, 400);
        EXPECT_TRUE(ended);
        if (c.wave == kLastWave) {
            EXPECT_TRUE(VictoryMessage.showing);
            EXPECT_EQ(PlayMode, Stopped);
            EXPECT_EQ(waveNumber, kLastWave);
        } else {
            EXPECT_EQ(waveNumber, c.wave + 1);
            EXPECT_EQ(PlayMode, Running);
        }
        PlayMode = Stopped;
        InPlay = 0;
        FinishFade();
    }
}

TEST_F(WaveTest, TheWaveBannerShowsForEightyFrames) {
    WriteWave(1, RowWave(2));
    StartGame();
    EXPECT_TRUE(WaveBanner.showing);
    Frames(79);
    EXPECT_TRUE(WaveBanner.showing);
    EXPECT_STREQ(MessageText.Text(), "Wave 1");
    Frame();
    EXPECT_FALSE(WaveBanner.showing);
}

// --- Models across waves ---

TEST_F(WaveTest, AKindTheFormationKeepsIsNeverBuiltAgain) {
    // Slot 0 held the only squid and slot 1 the only face; the next wave swaps them.
    Wave squidThenFace = RowWave(1, 1);
    squidThenFace.cells[0][1] = 2;
    Wave faceThenSquid = RowWave(1, 2);
    faceThenSquid.cells[0][1] = 1;
    WriteWave(1, squidThenFace);
    WriteWave(2, faceThenSquid);
    StartGame();
    Model* squid = GlobalModelRegistry.Find("Data/models\\squid.vlf");
    Model* face = GlobalModelRegistry.Find("Data/models\\face.vlf");
    ASSERT_NE(squid, nullptr);
    ASSERT_NE(face, nullptr);
    const uint32_t models = GlobalModelRegistry.models.count;
    BeginWave(false);
    EXPECT_EQ(waveNumber, 2u);
    EXPECT_EQ(GlobalModelRegistry.Find("Data/models\\squid.vlf"), squid);
    EXPECT_EQ(GlobalModelRegistry.Find("Data/models\\face.vlf"), face);
    EXPECT_EQ(GlobalModelRegistry.models.count, models) << "no model was built again";
    EXPECT_EQ(Aliens[0].instance.model, face);
    EXPECT_EQ(Aliens[1].instance.model, squid);
}
}  // namespace
