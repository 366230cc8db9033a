// The whole program on the headless platform: a game chosen from the menu fades into wave 1, the
// formation flies in, the mouse steers and fires, aliens die for points, and a lost game ends in
// the front end. Frames are saved as pictures when QUORVIK_PLAY_FRAMES names a folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "frontend/frontend_globals.h"
#include "gameplay/alien_wave.h"
#include "gameplay/play_state.h"
#include "platform/window/headless/headless_events.h"
#include "platform/window/virtual_key.h"
#include "shell/shell_globals.h"
#include "shell/tests/game_folder_test.h"

namespace {
// The menu takes input 49 frames into its fade-in, which begins after the two splash pictures; that
// frame drops what came before, so input counts from the frame after.
constexpr int kMenuInputFrame = 566 + 1 + 50;

class WholeGame : public GameFolderTest {};

TEST_F(WholeGame, ANewGamePlaysWaveOneUntilTheLastShipIsLost) {
    const char* saveFolder = std::getenv("QUORVIK_PLAY_FRAMES");
    int start = 0, formed = 0, firstKill = 0, ended = 0;
    uint32_t scoreAtEnd = 0;
    int lowestLives = 2;
    const GameRun run = RunGame(kMenuInputFrame + 4000, [&](int frame) {
        const int f = frame - kMenuInputFrame;
        if (f == 0) HeadlessEvents::PushMouseMove(0, -36);   // New Game
        if (f == 1) HeadlessEvents::PushMouseButton(0, true);
        if (f == 2) HeadlessEvents::PushMouseButton(0, false);
        if (saveFolder && start && (frame - start) % 50 == 0) {
            SaveFrame(std::string(saveFolder) + "/play-" + std::to_string(frame - start) + ".png");
        }
        if (!InPlay) {
            if (start && !ended) ended = frame;
            return;
        }
        if (!start) start = frame;
        if (!formed && GlobalWave.phase == Formed) formed = frame;
        if (!firstKill && score > 0) firstKill = frame;
        if (lives < lowestLives) lowestLives = lives;
        scoreAtEnd = score;
        // Until the first kill the player aims at the front alien and fires; then it stands still
        // in the open, holding nothing, until the aliens have shot its three ships.
        uint8_t buttons[4];
        HeadlessEvents::MouseButtons(buttons);
        if (firstKill) {
            if (buttons[0]) HeadlessEvents::PushMouseButton(0, false);
            return;
        }
        if (!formed) return;
        float target = 0.0f, nearest = 1e9f;
        for (const Alien& alien : Aliens) {
            if (alien.state != AlienState::InFormation) continue;
            if (alien.instance.object.position.z < nearest) {
                nearest = alien.instance.object.position.z;
                target = alien.instance.object.position.x;
            }
        }
        const int dx = static_cast<int>(std::lround((target - GlobalShip.instance.object.position.x) * 3.0f));
        if (dx) HeadlessEvents::PushMouseMove(dx > 30 ? 30 : (dx < -30 ? -30 : dx), 0);
        if (!buttons[0]) HeadlessEvents::PushMouseButton(0, true);
    });
    ASSERT_GT(start, 0) << "New Game started a game";
    EXPECT_EQ(waveNumber, 1u);
    EXPECT_GT(formed, start + 100) << "the formation flew in";
    EXPECT_GT(firstKill, formed);
    EXPECT_GT(scoreAtEnd, 0u);
    ASSERT_GT(ended, 0) << "the aliens ended the game";
    EXPECT_EQ(lowestLives, -1);
    EXPECT_EQ(PlayMode, Stopped);
    EXPECT_EQ(InPlay, 0);
    EXPECT_EQ(run.exitCode, 0);
}
}  // namespace
