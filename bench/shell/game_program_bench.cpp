// Costs of the game program, measured on the real program:
//   - start to first frame: GameMain from its entry until the first frame has been shown, all
//     assets loaded (headless platform, wall-clock time);
//   - the front-end frame: the menu over the title picture, drawn and shown (headless);
//   - the CPU share of one core while the real program (SDL back ends, in a private X server)
//     sits idle in the menu at 640 x 480.
// Each headless figure is the median of several runs, each run in a process of its own (the
// game's state is global). Not a test: it prints figures.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "frontend/frontend_globals.h"
#include "platform/window/tests/xvfb_server.h"
#include "shell/shell_globals.h"
#include "shell/tests/game_driver.h"

namespace {
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string MakeGameFolder() {
    char pattern[] = "/tmp/quorvik-bench-XXXXXX";
    if (!mkdtemp(pattern)) return "";
    return pattern;
}

struct HeadlessFigures {
    double startToFirstFrame = 0;  // ms
    double menuFrame = 0;          // ms, mean over the measured menu frames
};

// One run of the game in this process; the figures go back through `out`.
HeadlessFigures MeasureHeadless(int width, int height) {
    HeadlessFigures figures;
    const std::string folder = MakeGameFolder();
    if (folder.empty() || chdir(folder.c_str()) != 0) return figures;
    PrepareGameData(QUORVIK_GAME_DATA);
    WriteGameSetup(1, width, height);

    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    double menuTotal = 0;
    int menuFrames = 0;
    int menuSeen = 0;
    RunGame(1200, [&](int frame) {
        const Clock::time_point now = Clock::now();
        if (frame == 2) figures.startToFirstFrame = Milliseconds(now - start);
        // Menu frames once its fade-in is over: the title picture, the menu, no fade quad.
        const bool quietMenu = FrontEndScreen == MainMenu && GlobalScreenFade.FadePhase == FadeIdle;
        if (quietMenu && ++menuSeen > 2) {
            menuTotal += Milliseconds(now - last);
            ++menuFrames;
        }
        last = now;
    });
    if (menuFrames > 0) figures.menuFrame = menuTotal / menuFrames;
    std::system(("rm -rf '" + folder + "'").c_str());
    return figures;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void HeadlessFiguresAt(int width, int height, int runs) {
    std::vector<double> starts, frames;
    for (int i = 0; i < runs; ++i) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            const HeadlessFigures figures = MeasureHeadless(width, height);
            (void)!write(fds[1], &figures, sizeof figures);
            _exit(0);
        }
        close(fds[1]);
        HeadlessFigures figures;
        const bool got = read(fds[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
        close(fds[0]);
        waitpid(child, nullptr, 0);
        if (!got) continue;
        starts.push_back(figures.startToFirstFrame);
        frames.push_back(figures.menuFrame);
    }
    std::printf("%dx%d  start to first frame %.1f ms   front-end menu frame %.2f ms   (median of %zu runs)\n",
                width, height, Median(starts), Median(frames), starts.size());
}

long CpuTicks(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* file = std::fopen(path, "r");
    if (!file) return -1;
    char text[1024] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[n] = '\0';
    // Fields after the command's closing parenthesis: state is field 3; utime and stime are 14, 15.
    const char* p = std::strrchr(text, ')');
    if (!p) return -1;
    long utime = 0, stime = 0;
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime, &stime) != 2) return -1;
    return utime + stime;
}

void IdleMenuCpuShare() {
    XvfbServer server;
    const std::string& display = server.Start("1024x768x24");
    if (display.empty()) {
        std::printf("idle menu CPU share: skipped (no Xvfb)\n");
        return;
    }
    const std::string folder = MakeGameFolder();
    if (folder.empty() || chdir(folder.c_str()) != 0) return;
    PrepareGameData(QUORVIK_GAME_DATA);
    WriteGameSetup(1, 640, 480);
    const pid_t game = StartRealGame(QUORVIK_PROGRAM, display.c_str());
    // Both splash pictures (about 19 seconds), then the menu's fade-in.
    std::this_thread::sleep_for(std::chrono::seconds(25));
    const long before = CpuTicks(game);
    const Clock::time_point from = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const long after = CpuTicks(game);
    const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
    kill(game, SIGINT);  // Ctrl+C: the game closes its window and ends
    int status = 0;
    if (!WaitForGameExit(game, 10000, &status)) {
        kill(game, SIGKILL);
        waitpid(game, &status, 0);
    }
    std::system(("rm -rf '" + folder + "'").c_str());
    if (before < 0 || after < 0) {
        std::printf("idle menu CPU share: the game was not running\n");
        return;
    }
    const double share = 100.0 * static_cast<double>(after - before) / sysconf(_SC_CLK_TCK) / seconds;
    std::printf("640x480  idle menu CPU share %.1f %% of one core (real program, SDL, Xvfb); exit %d\n", share,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}
}  // namespace

int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    if (only.empty() || only == "headless") {
        HeadlessFiguresAt(640, 480, 5);
        HeadlessFiguresAt(1280, 960, 5);
    }
    if (only.empty() || only == "idle") IdleMenuCpuShare();
    return 0;
}
