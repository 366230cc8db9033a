// The autopilot's whole campaign: all 49 waves of the generated content won, the victory text seen
// for its full time, and the run's figures (per wave: frames taken and ships lost; the waves a warp
// capsule ended; the final score) equal to those kept in difficulty.txt, which an earlier run of
// the same input wrote: the game is deterministic. With QUORVIK_RECORD_GOLDEN=1 the file is
// written instead (an intended change of gameplay or of the waves; say why in the commit). A
// careless player who never dodges loses before wave 10.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "gameplay/alien_wave.h"
#include "gameplay/play_state.h"
#include "shell/shell_globals.h"
#include "shell/tests/game_folder_test.h"
#include "tests/acceptance/autopilot.h"

namespace {
const std::string kFigures = std::string(QUORVIK_SOURCE_DIR) + "/tests/acceptance/difficulty.txt";

std::string Figures(const Autopilot& pilot, const bool (&warped)[Autopilot::kWaves + 1], uint32_t finalScore) {
    std::ostringstream out;
    out << "# wave frames lives_lost (autopilot campaign; drawn as docs/difficulty-curve.png)\n";
    for (int w = 1; w <= Autopilot::kWaves; ++w) {
        out << w << ' ' << pilot.waveFrames[w] << ' ' << pilot.livesLost[w] << '\n';
    }
    out << "warped";
    for (int w = 1; w <= Autopilot::kWaves; ++w) {
        if (warped[w]) out << ' ' << w;
    }
    out << "\nscore " << finalScore << '\n';
    return out.str();
}
}  // namespace

class Campaign : public GameFolderTest {};

TEST_F(Campaign, TheAutopilotWinsAll49WavesTheSameWayEveryRun) {
    Autopilot pilot;
    AutopilotOptions options;
    options.quitAfterGame = true;
    pilot.Init(options, nullptr);
    uint32_t finalScore = 0;
    int victoryShownFor = 0;          // frames that drew the victory text
    bool victoryWasShowing = false;
    // A wave that gave way to the next with aliens still standing was ended by a warp capsule.
    bool warped[Autopilot::kWaves + 1] = {};
    uint32_t lastWave = 0;
    uint8_t lastAliensLeft = 0;
    const GameRun run = RunGame(std::getenv("QUORVIK_CAMPAIGN_FRAMES") ? std::atoi(std::getenv("QUORVIK_CAMPAIGN_FRAMES")) : 400000, [&](int frame) {
        DrawFrames(false);
        if (InPlay) {
            finalScore = score;
            if (waveNumber != lastWave && lastWave >= 1 && lastWave <= Autopilot::kWaves && lastAliensLeft > 0) {
                warped[lastWave] = true;
            }
            lastWave = waveNumber;
            lastAliensLeft = GlobalWave.aliensLeft;
        }
        // The hook sees the game between frames: the frame just run drew the text when it shows
        // now, or when it showed before that frame (the frame that ends it draws it once more).
        const bool showing = InPlay && VictoryMessage.showing;
        if (showing || victoryWasShowing) ++victoryShownFor;
        victoryWasShowing = showing;
        pilot.Step(frame);
    });
    ASSERT_EQ(pilot.gamesEnded, 1) << "stuck in wave " << pilot.lastWaveReached << " with " << int(GlobalWave.aliensLeft)
                                   << " aliens left, ship state " << int(GlobalShip.state) << ", lives " << int(lives);
    EXPECT_EQ(pilot.lastWaveReached, 49);
    EXPECT_EQ(victoryShownFor, 500) << "the victory text stays its full time before the front end returns";
    EXPECT_EQ(run.exitCode, 0);
    const std::string figures = Figures(pilot, warped, finalScore);
    const char* record = std::getenv("QUORVIK_RECORD_GOLDEN");
    if (record && std::string(record) == "1") {
        std::ofstream(kFigures) << figures;
        return;
    }
    std::ifstream in(kFigures);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(figures, kept.str()) << "re-record with QUORVIK_RECORD_GOLDEN=1 if gameplay changed on purpose";
}

TEST_F(Campaign, ACarelessPlayerLosesBeforeWave10) {
    Autopilot pilot;
    AutopilotOptions options;
    options.dodge = false;
    options.catchCapsules = false;
    pilot.Init(options, nullptr);
    const GameRun run = RunGame(200000, [&](int frame) {
        DrawFrames(false);
        pilot.Step(frame);
    });
    ASSERT_EQ(pilot.gamesEnded, 1);
    EXPECT_LT(pilot.lastWaveReached, 10);
    EXPECT_EQ(run.exitCode, 0);
}
