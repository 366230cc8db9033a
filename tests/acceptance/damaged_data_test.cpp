// The game with one file of its Data folder damaged: missing, emptied, cut to half its size, cut
// by one byte, or with its first bytes overwritten. Each case runs in a child process of its own
// (the game's state is global, one game per process): the autopilot goes through the splash
// pictures and the menu into a game and plays 3,000 frames; the child must end by itself with code
// 0, without a signal (a crash, or a sanitizer's abort) and within its time (no hang), and it
// reports how far it got: every case reaches the menu and plays its 3,000 frames, but the cases
// of Setup.vlf that leave no setup record (missing, emptied, halved, header overwritten), where
// the game must refuse to start with its "Could Not Load Setup.vlf" message and never reach the
// menu.
//
// CI runs a sample of the cases that changes from run to run (QUORVIK_DAMAGE_SEED fixes it, the
// failure message names it); QUORVIK_DAMAGE_FULL=1 runs the whole matrix and writes its table to
// damaged-data.txt in the test's folder.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/frontend_globals.h"
#include "shell/shell_globals.h"
#include "platform/window/headless/headless_events.h"
#include "shell/tests/game_driver.h"
#include "tests/acceptance/autopilot.h"

namespace {
constexpr int kPlayFrames = 3000;
constexpr int kSampleSize = 12;
constexpr int kSecondsPerCase = 240;

enum Damage { Missing, Emptied, Halved, OneByteShort, HeaderOverwritten, kDamages };
const char* const kDamageNames[] = {"missing", "emptied", "halved", "one byte short", "header overwritten"};

// Every file below `root`, as paths relative to it.
void ListFiles(const std::string& root, const std::string& relative, std::vector<std::string>& out) {
    DIR* dir = opendir((root + "/" + relative).c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = relative.empty() ? name : relative + "/" + name;
        struct stat info {};
        if (stat((root + "/" + path).c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) ListFiles(root, path, out);
        else out.push_back(path);
    }
    closedir(dir);
}

// A Data folder of links to the generated one, but the damaged file, which is a changed copy.
void BuildDataFolder(const std::string& source, const std::string& relative, const std::string& damaged,
                     Damage damage) {
    DIR* dir = opendir((source + "/" + relative).c_str());
    if (!dir) return;
    mkdir(("Data/" + relative).c_str(), 0755);
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = relative.empty() ? name : relative + "/" + name;
        const std::string from = source + "/" + path;
        struct stat info {};
        if (stat(from.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            BuildDataFolder(source, path, damaged, damage);
            continue;
        }
        if (path != damaged) {
            if (name == "HighScore.dat") std::system(("cp '" + from + "' 'Data/" + path + "'").c_str());
            else symlink(from.c_str(), ("Data/" + path).c_str());
            continue;
        }
        if (damage == Missing) continue;
        std::ifstream in(from, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (damage == Emptied) bytes.clear();
        if (damage == Halved) bytes.resize(bytes.size() / 2);
        if (damage == OneByteShort && !bytes.empty()) bytes.pop_back();
        if (damage == HeaderOverwritten) {
            for (size_t i = 0; i < bytes.size() && i < 16; ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
        }
        std::ofstream(("Data/" + path).c_str(), std::ios::binary) << bytes;
    }
    closedir(dir);
}

// How far the child got, sent back through a pipe.
struct Progress {
    int32_t playFrames = 0;     // frames run in play
    uint8_t reachedMenu = 0;    // the main menu was shown
    uint8_t setupRefused = 0;   // the game said it could not load Setup.vlf
};

struct Outcome {
    bool ended = false;      // the child ended by itself within its time
    int status = 0;
    Progress progress;
    std::string text;
};

// A damaged Setup.vlf that holds no whole setup record: the game must refuse to start.
bool LeavesNoSetupRecord(const std::string& file, Damage damage) {
    return file == "Setup.vlf" && damage != OneByteShort;
}

// Runs one case in a child process in a fresh game folder.
Outcome RunCase(const std::string& file, Damage damage) {
    char pattern[] = "/tmp/quorvik-damage-XXXXXX";
    Outcome outcome;
    if (!mkdtemp(pattern)) return outcome;
    const std::string folder = pattern;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return outcome;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        if (chdir(folder.c_str()) != 0) _exit(90);
        mkdir("Data", 0755);
        const bool setupDamaged = file == "Setup.vlf";
        if (!setupDamaged) WriteGameSetup(1, 640, 480);
        BuildDataFolder(QUORVIK_GAME_DATA, "", file, damage);
        if (setupDamaged) {
            // The generated folder has no setup record: damage the one the driver writes.
            WriteGameSetup(1, 640, 480);
            if (damage != Missing) {
                std::ifstream in("Data/Setup.vlf", std::ios::binary);
                std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                in.close();
                if (damage == Emptied) bytes.clear();
                if (damage == Halved) bytes.resize(bytes.size() / 2);
                if (damage == OneByteShort) bytes.pop_back();
                if (damage == HeaderOverwritten) {
                    for (size_t i = 0; i < bytes.size() && i < 16; ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
                }
                std::ofstream("Data/Setup.vlf", std::ios::binary | std::ios::trunc) << bytes;
            } else {
                std::remove("Data/Setup.vlf");
            }
        }
        Autopilot pilot;
        AutopilotOptions options;
        options.quitAfterGame = false;
        options.gamesToPlay = 100;   // a game lost early is followed by another until the frames are played
        pilot.Init(options, nullptr);
        Progress progress;
        const GameRun run = RunGame(20000, [&](int frame) {
            // Every eighth frame drawn: the pictures, models and fonts are used as in play.
            DrawFrames(frame % 8 == 0);
            if (FrontEndScreen == MainMenu) progress.reachedMenu = 1;
            if (InPlay) ++progress.playFrames;
            if (progress.playFrames == kPlayFrames) HeadlessEvents::PushClose();
            pilot.Step(frame);
        });
        const char* caption = HeadlessEvents::LastMessageBoxCaption();
        progress.setupRefused = caption && std::string(caption) == "Could Not Load Setup.vlf";
        if (write(pipeEnds[1], &progress, sizeof progress) != static_cast<ssize_t>(sizeof progress)) _exit(91);
        _exit(run.exitCode == 0 ? 0 : 92);
    }
    close(pipeEnds[1]);
    const auto start = std::chrono::steady_clock::now();
    while (true) {
        const pid_t done = waitpid(pid, &outcome.status, WNOHANG);
        if (done == pid) {
            outcome.ended = true;
            break;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(kSecondsPerCase)) {
            kill(pid, SIGKILL);
            waitpid(pid, &outcome.status, 0);
            break;
        }
        usleep(20000);
    }
    const ssize_t got = read(pipeEnds[0], &outcome.progress, sizeof outcome.progress);
    if (got != static_cast<ssize_t>(sizeof outcome.progress)) outcome.progress = Progress{};
    close(pipeEnds[0]);
    std::system(("rm -rf '" + folder + "'").c_str());
    char text[200];
    if (!outcome.ended) std::snprintf(text, sizeof text, "hang (killed after %d s)", kSecondsPerCase);
    else if (WIFSIGNALED(outcome.status)) std::snprintf(text, sizeof text, "signal %d", WTERMSIG(outcome.status));
    else std::snprintf(text, sizeof text, "exit %d", WEXITSTATUS(outcome.status));
    const Progress& p = outcome.progress;
    char progress[160];
    std::snprintf(progress, sizeof progress, ", %s, %d frames of play%s", p.reachedMenu ? "menu reached" : "no menu",
                  p.playFrames, p.setupRefused ? ", refused for want of Setup.vlf" : "");
    outcome.text = std::string(text) + progress;
    return outcome;
}

bool Clean(const Outcome& o) { return o.ended && WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0; }

// Went as far as it must: into play for all its frames, or, without a setup record, refused at
// once.
bool WentAsFarAsItMust(const Outcome& o, const std::string& file, Damage damage) {
    const Progress& p = o.progress;
    if (LeavesNoSetupRecord(file, damage)) return p.setupRefused && !p.reachedMenu && p.playFrames == 0;
    return !p.setupRefused && p.reachedMenu && p.playFrames >= kPlayFrames;
}

std::vector<std::string> DataFiles() {
    std::vector<std::string> files;
    ListFiles(QUORVIK_GAME_DATA, "", files);
    files.push_back("Setup.vlf");
    std::sort(files.begin(), files.end());
    return files;
}
}  // namespace

TEST(DamagedData, ASampleOfDamagedFilesNeverCrashesOrHangs) {
    const std::vector<std::string> files = DataFiles();
    ASSERT_GT(files.size(), 10u);
    const size_t cases = files.size() * kDamages;
    const char* fixed = std::getenv("QUORVIK_DAMAGE_SEED");
    const unsigned seed = fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10))
                                : static_cast<unsigned>(std::time(nullptr));
    std::printf("damaged-data sample seed %u (QUORVIK_DAMAGE_SEED=%u repeats it)\n", seed, seed);
    const bool full = std::getenv("QUORVIK_DAMAGE_FULL") && std::string(std::getenv("QUORVIK_DAMAGE_FULL")) == "1";
    std::ofstream table;
    if (full) table.open("damaged-data.txt");
    unsigned state = seed;
    const size_t count = full ? cases : std::min<size_t>(kSampleSize, cases);
    for (size_t n = 0; n < count; ++n) {
        size_t index = n;
        if (!full) {
            state = state * 1103515245u + 12345u;
            index = (state >> 8) % cases;
        }
        const std::string& file = files[index / kDamages];
        const Damage damage = static_cast<Damage>(index % kDamages);
        const Outcome outcome = RunCase(file, damage);
        if (full) table << file << " | " << kDamageNames[damage] << " | " << outcome.text << "\n" << std::flush;
        EXPECT_TRUE(Clean(outcome) && WentAsFarAsItMust(outcome, file, damage))
            << file << " " << kDamageNames[damage] << ": " << outcome.text << " (seed " << seed << ")";
    }
}
