#include "shell/tests/game_driver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clock/clock.h"
#include "platform/clock/headless/headless_clock.h"
#include "platform/graphics/headless/headless_display.h"
#include "platform/window/headless/headless_events.h"
#include "shell/game_main.h"
#include "shell/shell_globals.h"

namespace {
bool gGameHasRun = false;

struct DriverState {
    FrameHook hook;
    int frameLimit = 0;
    int framesRun = 0;
    bool hookCalledForNext = false;
    bool closePushed = false;
};

// The main loop found no message: either script the next frame's input (delivered at the next
// look), or, once that is done, move the clock to the moment the frame is due.
void OnIdle(void* context) {
    auto& state = *static_cast<DriverState*>(context);
    if (!StartupComplete) return;
    int64_t now = 0;
    ReadPerformanceCounter(&now);
    if (now >= GlobalFrameTimer.nextDue) return;  // a frame is due already
    if (state.framesRun >= state.frameLimit) {
        if (!state.closePushed) {
            HeadlessEvents::PushClose();
            state.closePushed = true;
            return;
        }
        if (state.framesRun >= state.frameLimit + 300) {
            // The game ignores its close box: nothing sensible is left to test in this process.
            std::fprintf(stderr, "the game did not end within 300 frames of its close box\n");
            std::_Exit(1);
        }
    }
    if (!state.hookCalledForNext) {
        state.hookCalledForNext = true;
        if (state.hook && state.framesRun < state.frameLimit) {
            state.hook(state.framesRun + 1);
            if (HeadlessEvents::Pending() > 0) return;
        }
    }
    state.hookCalledForNext = false;
    state.framesRun += 1;
    HeadlessClock::AdvanceToCount(GlobalFrameTimer.nextDue);
}
}  // namespace

GameRun RunGame(int frameLimit, const FrameHook& hook) {
    if (gGameHasRun) {
        std::fprintf(stderr, "one game per process: run this test alone (ctest does)\n");
        return {};
    }
    gGameHasRun = true;
    HeadlessEvents::Reset();
    HeadlessClock::Reset();
    HeadlessSkipDrawing(false);

    DriverState state;
    state.hook = hook;
    state.frameLimit = frameLimit;
    HeadlessEvents::SetIdleHandler(OnIdle, &state);

    GameRun run;
    run.ran = true;
    run.exitCode = GameMain(nullptr);
    HeadlessEvents::SetIdleHandler(nullptr, nullptr);
    run.framesRun = state.framesRun;
    return run;
}

bool SaveFrame(const std::string& path) { return HeadlessWriteFramePng(path.c_str()); }

void DrawFrames(bool draw) { HeadlessSkipDrawing(!draw); }

