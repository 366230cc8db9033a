// The objects of play over the program's life: every use of a model given back at release, a
// second release harmless, and the same input playing the same game in every run.
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/alien_wave.h"
#include "gameplay/play_objects.h"
#include "gameplay/play_state.h"
#include "gameplay/tests/play_fixture.h"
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
}  // namespace
