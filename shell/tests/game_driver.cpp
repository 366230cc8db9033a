#include "shell/tests/game_driver.h"

#include <dirent.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/clock/clock.h"
#include "platform/clock/headless/headless_clock.h"
#include "platform/graphics/headless/headless_display.h"
#include "platform/graphics/graphics_constants.h"
#include "platform/window/headless/headless_events.h"
#include "scene/scene_file.h"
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

void LinkOrCopy(const std::string& from, const std::string& to, bool copy) {
    if (copy) {
        std::system(("cp '" + from + "' '" + to + "'").c_str());
    } else {
        symlink(from.c_str(), to.c_str());
    }
}
}  // namespace

bool PrepareGameData(const char* source) {
    mkdir("Data", 0755);
    DIR* dir = opendir(source);
    if (!dir) return false;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == "Setup.vlf") continue;
        LinkOrCopy(std::string(source) + "/" + name, "Data/" + name, name == "HighScore.dat");
    }
    closedir(dir);
    return true;
}

bool WriteGameSetup(int windowed, int width, int height) {
    SceneFile file;
    file.Init();
    SceneChunk* chunk = file.AddChunk();
    if (!chunk) return false;
    chunk->Init("velmora_init", static_cast<int32_t>(file.chunkCount));
    chunk->setup.deviceGuid = kRgbDeviceGuid;
    chunk->setup.windowed = windowed;
    chunk->setup.width = width;
    chunk->setup.height = height;
    chunk->setup.bitsPerPixel = 16;
    const bool written = file.Write("Data/Setup.vlf");
    file.Release();
    return written;
}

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

int StartRealGame(const char* program, const char* display) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display, 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(program, "quorvik", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

bool WaitForGameExit(int pid, int milliseconds, int* status) {
    for (int waited = 0; waited <= milliseconds; waited += 50) {
        if (waitpid(pid, status, WNOHANG) == pid) return true;
        const timespec pause{0, 50 * 1000000L};
        nanosleep(&pause, nullptr);
    }
    return false;
}
