#pragma once
// Runs the real game program (GameMain) on the headless platform: the virtual clock moves one frame
// period at a time while the main loop is idle, and a hook called before each frame scripts the
// player's input (HeadlessEvents) and looks at the game's globals. Events pushed by the hook are
// delivered as window messages before that frame runs, as a real window system would deliver what
// arrived in the frame's time.
//
// The game's state is its global objects, which start empty once per process: run one game per
// process (CTest runs each test in its own process; by hand, use --gtest_filter).

#include <functional>
#include <string>

#include "tests/support/temp_game_folder.h"

// A temporary game folder holding the generated Data folder (linked, except the files the game
// writes, which are copied) and a setup record for a 640 x 480 window with the software device.
class GameFolderTest : public TempGameFolder {
protected:
    void SetUp() override;
    // Writes Data/Setup.vlf for the given mode.
    static void WriteSetup(int windowed, int width, int height);
};

struct GameRun {
    int exitCode = -1;
    int framesRun = 0;      // frames the main loop ran
};

// Called before frame `frame` (1 for the first) runs.
using FrameHook = std::function<void(int frame)>;

// Runs GameMain. After `frameLimit` frames the close box is pressed; a game still running 300
// frames later ends the process with a failure.
GameRun RunGame(int frameLimit, const FrameHook& hook);

// The last presented frame as a PNG at `path` (for a look at what the player saw).
bool SaveFrame(const std::string& path);
