// Recorded games played back: each input script in replays/ (menu and play, 4,200 frames) runs
// through the real program and its summary (every 600 frames: screen, wave, score, lives, power
// level and a hash of the state of play; then the exit) must equal the golden kept beside it.
// With QUORVIK_RECORD_GOLDEN=1 the autopilot plays the case again and both files are rewritten:
// do that only for an intended change of gameplay, and say why in the commit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/window/virtual_key.h"
#include "shell/shell_globals.h"
#include "platform/window/window_message.h"
#include "shell/tests/game_folder_test.h"
#include "tests/acceptance/autopilot.h"
#include "tests/acceptance/game_summary.h"

namespace {
constexpr int kFrames = 4200;
constexpr int kSummaryEvery = 600;

struct ReplayCase {
    const char* name;
    bool dodge;
    bool interrupt;   // focus lost and regained, and a pause, during play
};

const ReplayCase kCases[] = {
    {"steady", true, false},
    {"careless", false, false},
    {"interrupted", true, true},
};

std::string PathOf(const char* name, const char* extension) {
    return std::string(QUORVIK_SOURCE_DIR) + "/tests/acceptance/replays/" + name + extension;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

class Replay : public GameFolderTest, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(Replay, PlaysBackToItsGoldenSummary) {
    const ReplayCase c = GetParam();
    const char* env = std::getenv("QUORVIK_RECORD_GOLDEN");
    const bool recording = env && std::string(env) == "1";
    InputScript script;
    Autopilot pilot;
    if (recording) {
        AutopilotOptions options;
        options.dodge = c.dodge;
        options.quitAfterGame = false;
        pilot.Init(options, &script);
    } else {
        std::string error;
        ASSERT_TRUE(script.Load(PathOf(c.name, ".input"), &error)) << error;
    }
    std::string summary;
    int playStart = 0;
    const GameRun run = RunGame(kFrames, [&](int frame) {
        DrawFrames(false);
        if (recording) {
            pilot.Step(frame);
            if (InPlay && playStart == 0) playStart = frame;
            const int f = playStart ? frame - playStart : -1;
            if (c.interrupt && (f == 400 || f == 430 || f == 900 || f == 960)) {
                InputEvent e;
                e.frame = frame;
                if (f == 400) e = {frame, InputKind::Focus, kActivateInactive, 0};
                if (f == 430) e = {frame, InputKind::Focus, kActivateClick, 0};
                if (f == 900 || f == 960) e = {frame, InputKind::Key, kKeyPause, 0};
                script.Push(e);
            }
        } else {
            script.Play(frame);
        }
        if (frame % kSummaryEvery == 0) summary += GameSummary::Line(frame);
    });
    summary += "end frames " + std::to_string(run.framesRun) + " exit " + std::to_string(run.exitCode) + "\n";
    if (recording) {
        ASSERT_TRUE(script.Save(PathOf(c.name, ".input")));
        std::ofstream(PathOf(c.name, ".summary")) << summary;
        return;
    }
    EXPECT_EQ(summary, ReadText(PathOf(c.name, ".summary")))
        << "re-record with QUORVIK_RECORD_GOLDEN=1 only for an intended change of gameplay";
}

INSTANTIATE_TEST_SUITE_P(Scripts, Replay, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
