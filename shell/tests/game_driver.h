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

#include "shell/tests/game_files.h"

struct GameRun {
    int exitCode = -1;
    int framesRun = 0;      // frames the main loop ran
    bool ran = false;       // false when a game had already run in this process
};

// Called before frame `frame` (1 for the first) runs.
using FrameHook = std::function<void(int frame)>;

// Runs GameMain. After `frameLimit` frames the close box is pressed; a game still running 300
// frames later ends the process with a failure.
GameRun RunGame(int frameLimit, const FrameHook& hook);

// The last presented frame as a PNG at `path` (for a look at what the player saw).
bool SaveFrame(const std::string& path);

// false: the headless device skips clearing, drawing and presenting until drawing is turned back
// on, for the frames of a long run nobody looks at; the game's logic runs the same either way. A
// hook may switch it at any frame (turn it on a frame before one to be saved). RunGame starts with
// drawing on.
void DrawFrames(bool draw);
