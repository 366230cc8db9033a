// The whole program played with the keyboard alone, and with a gamepad (plus the keyboard for the
// name): the menu, "New Game", wave 1 cleared, every ship lost, the name entered, then "Quit".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gameplay/play_state.h"
#include "shell/shell_globals.h"
#include "shell/tests/game_folder_test.h"
#include "tests/acceptance/autopilot.h"

struct HandsCase {
    const char* name;
    Hands hands;
};

class ControlsFlow : public GameFolderTest, public ::testing::WithParamInterface<HandsCase> {};

TEST_P(ControlsFlow, PlaysAWaveAndTheWholeGame) {
    std::remove("Data/HighScore.dat");
    Autopilot pilot;
    AutopilotOptions options;
    options.hands = GetParam().hands;
    options.surrenderFromWave = 2;  // clear wave 1, then lose every ship
    InputScript script;
    pilot.Init(options, &script);
    const int limit = 40000;
    const GameRun run = RunGame(limit, [&](int frame) {
        DrawFrames(false);  // nobody looks: the pilot reads where things are
        pilot.Step(frame);
    });
    EXPECT_EQ(pilot.gamesStarted, 1) << "the menu chose New Game";
    EXPECT_GE(pilot.lastWaveReached, 2) << "wave 1 was cleared";
    EXPECT_EQ(pilot.gamesEnded, 1);
    EXPECT_TRUE(pilot.nameTyped);
    EXPECT_TRUE(pilot.quitChosen) << "the scores screen was left and Quit chosen";
    EXPECT_LT(run.framesRun, limit) << "the program ended through Quit, not the driver's close box";
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadFile("Data/HighScore.dat").size(), 150u);
}

INSTANTIATE_TEST_SUITE_P(Hands, ControlsFlow,
                         ::testing::Values(HandsCase{"Keyboard", Hands::Keyboard}, HandsCase{"Gamepad", Hands::Gamepad}),
                         [](const auto& info) { return std::string(info.param.name); });
