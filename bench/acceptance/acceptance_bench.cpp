// Whole-game benchmarks, side by side in one run. The game's state is global (one game per
// process), so every measured game runs in a forked child in a fresh game folder; the child sends
// back what it measured and the parent adds the child's peak memory (wait4's maximum resident set).
//   Campaign/draw:0|1   the autopilot's 49 waves, without or with drawing (640 x 480)
//   DriverFrames/draw:1 frames per second of the headless driver over the splash, menu and 3,000
//                       frames of play
//   StartToFirstFrame   from calling the program's entry point to its first frame
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "gameplay/play_state.h"
#include "shell/shell_globals.h"
#include "platform/window/headless/headless_events.h"
#include "shell/tests/game_driver.h"
#include "tests/acceptance/autopilot.h"

namespace {
struct ChildFigures {
    double seconds = 0;
    int frames = 0;
    int wave = 0;
    double firstFrameSeconds = 0;
    long peakKilobytes = 0;
    bool ok = false;
};

using Clock = std::chrono::steady_clock;

// Runs `frameLimit` frames of an autopilot game (the campaign when `playFrames` is 0, else that
// many frames of play) in a child process.
ChildFigures RunChild(bool draw, int frameLimit, int playFrames) {
    int ends[2];
    ChildFigures figures;
    if (pipe(ends) != 0) return figures;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        char pattern[] = "/tmp/quorvik-bench-XXXXXX";
        if (!mkdtemp(pattern) || chdir(pattern) != 0) _exit(1);
        if (!PrepareGameData(QUORVIK_GAME_DATA) || !WriteGameSetup(1, 640, 480)) _exit(1);
        Autopilot pilot;
        AutopilotOptions options;
        options.quitAfterGame = true;
        pilot.Init(options, nullptr);
        ChildFigures out;
        int inPlay = 0;
        const Clock::time_point start = Clock::now();
        const GameRun run = RunGame(frameLimit, [&](int frame) {
            if (frame == 1) out.firstFrameSeconds = std::chrono::duration<double>(Clock::now() - start).count();
            DrawFrames(draw);
            if (InPlay) ++inPlay;
            if (playFrames > 0 && inPlay == playFrames) HeadlessEvents::PushClose();
            pilot.Step(frame);
        });
        out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        out.frames = run.framesRun;
        out.wave = pilot.lastWaveReached;
        out.ok = run.exitCode == 0;
        if (write(ends[1], &out, sizeof out) != sizeof out) _exit(1);
        std::system((std::string("rm -rf '") + pattern + "'").c_str());
        _exit(0);
    }
    close(ends[1]);
    if (read(ends[0], &figures, sizeof figures) != sizeof figures) figures.ok = false;
    close(ends[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    figures.peakKilobytes = usage.ru_maxrss;
    return figures;
}

void Report(benchmark::State& state, const ChildFigures& f) {
    state.SetIterationTime(f.seconds);
    state.counters["frames"] = f.frames;
    state.counters["fps"] = f.seconds > 0 ? f.frames / f.seconds : 0;
    state.counters["wave"] = f.wave;
    state.counters["peak_MB"] = f.peakKilobytes / 1024.0;
    state.counters["first_frame_ms"] = f.firstFrameSeconds * 1000.0;
    if (!f.ok) state.SkipWithError("the game did not end cleanly");
}

void Campaign(benchmark::State& state) {
    for (auto _ : state) Report(state, RunChild(state.range(0) != 0, 400000, 0));
}
void DriverFrames(benchmark::State& state) {
    for (auto _ : state) Report(state, RunChild(state.range(0) != 0, 20000, 3000));
}
void StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const ChildFigures f = RunChild(true, 1, 0);
        state.SetIterationTime(f.firstFrameSeconds);
        state.counters["peak_MB"] = f.peakKilobytes / 1024.0;
    }
}
}  // namespace

BENCHMARK(Campaign)->ArgName("draw")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(DriverFrames)->ArgName("draw")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StartToFirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
