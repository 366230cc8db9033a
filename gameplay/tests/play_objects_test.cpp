// The objects of play over the program's life: every use of a model given back at release, a
// second release harmless, and the same input playing the same game in every run.
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/alien_wave.h"
#include "gameplay/capsules.h"
#include "gameplay/play_objects.h"
#include "gameplay/play_state.h"
#include "gameplay/tests/play_fixture.h"
#include "math/full_turn.h"
#include "math/game_random.h"
#include "scene/scene_globals.h"

namespace {
class PlayObjectsTest : public PlayFixture {};

TEST_F(PlayObjectsTest, ReleaseGivesBackEveryModelUseAndIsHarmlessWhenRepeated) {
    StartGame();
    Frames(3);
    const char* const kPaths[] = {"Data/models\\ship.vlf",          "Data/models\\shipshield.vlf",
                                  "Data/Models\\ExtraShipCap.vlf",  "Data/Models\\GenericCap.vlf",
                                  "Data/models\\Laser2.vlf",        "Data/models\\Laser.vlf",
                                  "Data/models\\SuperPlasma.vlf",   "Data/billboards\\Explosion1.vlf",
                                  "Data/models\\Shield.vlf",        "Data/models\\Backdrop.vlf",
                                  "Data/models\\Earth.vlf",         "Data/models\\squid.vlf"};
    for (const char* path : kPaths) EXPECT_NE(GlobalModelRegistry.Find(path), nullptr) << path;
    ReleasePlayObjects();
    for (const char* path : kPaths) EXPECT_EQ(GlobalModelRegistry.Find(path), nullptr) << path << " still used";
    ReleasePlayObjects();
    EXPECT_EQ(GlobalShip.instance.model, nullptr);
    EXPECT_EQ(Aliens[0].state, AlienState::Empty);
}

// Two runs of the program with the same input: the random draws come in the same order, so the
// games are the same frame by frame.
TEST_F(PlayObjectsTest, TheSameInputPlaysTheSameGame) {
    auto play = [this] {
        StartGame();
        double trace = 0.0;
        for (int f = 0; f < 700; ++f) {
            MouseFrame(f % 90 < 45 ? 6 : -6, f % 30 < 20);
            for (const Alien& alien : Aliens) {
                trace += alien.instance.object.position.x * 0.5 + alien.instance.object.position.z;
            }
            trace += GlobalShip.instance.object.position.x + score + lives;
        }
        return trace + GameRandom::Next();
    };
    const double first = play();
    TearDown();
    SetUp();
    const double second = play();
    EXPECT_EQ(first, second);
    EXPECT_TRUE(std::isfinite(first));
}

// The spins kept up all session (the Earth, the player's shots, a falling capsule) stay within a
// full turn and keep turning: a float angle left to grow would take ever coarser steps. The Earth
// and the capsule start a little short of a full turn, as after some minutes of play.
TEST_F(PlayObjectsTest, SpinsStayWithinAFullTurnAndKeepTurning) {
    Wave quiet;   // one still squid far to the left of the ship's line of fire
    quiet.baseSpeed = quiet.topSpeed = 0.0f;
    quiet.cells[0][0] = 1;
    WriteWave(1, quiet);
    StartGame();
    ASSERT_TRUE(UntilFormed());
    Earth.object.rotation.y = -6.2f;
    Capsule& capsule = Capsules[0];
    capsule.state = CapsuleFalling;   // far from the ship, from the back of the field
    capsule.instance.object.SetPosition(80.0f, 0.0f, 220.0f);
    capsule.instance.object.SetRotation(6.2f, 6.2f, 6.2f);
    float widest = 0.0f;
    for (int f = 0; f < 200; ++f) {
        const float earthBefore = Earth.object.rotation.y;
        MouseFrame(0, true);
        ASSERT_NE(Earth.object.rotation.y, earthBefore) << "frame " << f;
        widest = std::max(widest, std::fabs(Earth.object.rotation.y));
        for (const Shot* pool : {Lasers, PlasmaShots}) {
            for (int i = 0; i < kShotSlots; ++i) {
                widest = std::max(widest, std::fabs(pool[i].instance.object.rotation.z));
            }
        }
        const Vector3& spin = capsule.instance.object.rotation;
        widest = std::max({widest, std::fabs(spin.x), std::fabs(spin.y), std::fabs(spin.z)});
    }
    EXPECT_LT(widest, kFullTurn);
}
}  // namespace
