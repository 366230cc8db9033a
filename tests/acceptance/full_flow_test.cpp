// The whole program played by the autopilot as a player would: the splash pictures, the menu,
// "New Game", wave 1 cleared, every ship lost, the name "ACE" entered and saved in
// Data/HighScore.dat, then "Quit" and a clean exit. Played twice: by a calm hand, and by a restless
// one that clicks and moves the mouse during the splash pictures, the menu's fade-in, the credits
// and the scores, which must choose nothing it did not ask for.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/frontend_globals.h"
#include "gameplay/play_state.h"
#include "shell/game_main.h"
#include "shell/shell_globals.h"
#include "shell/tests/game_folder_test.h"
#include "tests/acceptance/autopilot.h"

class FullFlow : public GameFolderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FullFlow, SplashMenuWaveOneGameOverNameEntryAndQuit) {
    // No table yet: any score takes a row, and the file must be made by the save.
    std::remove("Data/HighScore.dat");
    Autopilot pilot;
    AutopilotOptions options;
    options.surrenderFromWave = 2;   // clear wave 1, then lose every ship
    options.restless = GetParam();
    InputScript script;
    pilot.Init(options, &script);
    bool sawScreen[5] = {};
    int gameOverLives = 99;
    uint32_t finalScore = 0;
    const int limit = 40000;
    const GameRun run = RunGame(limit, [&](int frame) {
        sawScreen[FrontEndScreen] = true;
        if (InPlay) {
            gameOverLives = lives;
            finalScore = score;
        }
        // Nobody looks at the play: only the front end is drawn.
        DrawFrames(!InPlay);
        pilot.Step(frame);
    });
    EXPECT_TRUE(sawScreen[FirstLogo] && sawScreen[SecondLogo] && sawScreen[MainMenu] && sawScreen[Scores]);
    EXPECT_EQ(pilot.unaskedChoices, 0) << "every screen opened and the game begun were asked for";
    if (options.restless) {
        EXPECT_TRUE(pilot.visitedCredits && pilot.visitedScores);
    }
    EXPECT_EQ(pilot.gamesStarted, 1);
    EXPECT_EQ(pilot.gamesEnded, 1);
    EXPECT_GE(pilot.lastWaveReached, 2) << "wave 1 was cleared";
    EXPECT_LT(gameOverLives, 0) << "the game ended by losing the last ship";
    EXPECT_GT(finalScore, 0u);
    EXPECT_TRUE(pilot.nameTyped);
    EXPECT_TRUE(pilot.quitChosen);
    EXPECT_LT(run.framesRun, limit) << "the program ended through Quit, not the driver's close box";
    EXPECT_EQ(run.exitCode, 0);
    // The table on disk holds the name with the game's score.
    const std::string table = ReadFile("Data/HighScore.dat");
    bool found = false;
    for (size_t at = 0; at + 15 <= table.size(); at += 15) {
        uint32_t saved = 0;
        std::memcpy(&saved, table.data() + at + 7, 4);
        if (table.compare(at, 7, std::string("ACE\0\0\0\0", 7)) == 0 && saved == finalScore) found = true;
    }
    EXPECT_TRUE(found) << "ACE with " << finalScore << " in Data/HighScore.dat";
}

INSTANTIATE_TEST_SUITE_P(Hands, FullFlow, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Restless" : "Calm"); });
