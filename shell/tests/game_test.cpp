// The whole game program on the headless platform: start-up and its failures, the splash pictures
// and the menu, the window procedure's keys and activation, name entry, and every way of closing.
// Each test runs the real GameMain with the generated Data folder and scripted input.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/front_end_frame.h"
#include "frontend/frontend_globals.h"
#include "gameplay/capsule.h"
#include "gameplay/play_state.h"
#include "input/input_globals.h"
#include "platform/files/file_faults.h"
#include "platform/graphics/graphics_call.h"
#include "platform/graphics/headless/headless_display.h"
#include "platform/window/headless/headless_events.h"
#include "platform/window/virtual_key.h"
#include "platform/window/window.h"
#include "scene/scene_globals.h"
#include "shell/game_main.h"
#include "shell/shell_globals.h"
#include "shell/tests/game_folder_test.h"
#include "shell/tests/input_script.h"
#include "tests/support/golden_image.h"

namespace {
// With the fade's step counts (a fade-in takes 101 steps, a fade-out 67, and a fade's start takes
// two of them), a splash picture shows from the frame its fade-in starts until its fade-out ends:
// 99 frames of fade-in, then 120 frames of hold counted from the frame the fade went idle, then
// 65 frames of fade-out. The frame that ends the first picture's fade-out counts one frame of hold
// before it switches pictures, so the second is held a frame less.
constexpr int kFirstLogoLastFrame = 99 + 119 + 65;                         // 283
constexpr int kSecondLogoLastFrame = kFirstLogoLastFrame + 99 + 118 + 65;  // 565
constexpr int kMenuFirstFrame = kSecondLogoLastFrame + 1;
// The menu takes input once its fade-in has passed half opacity (alpha 0.98 after its start, then
// 0.01 a frame): from frame kMenuFirstFrame + 49, which first drops what the mouse gathered before.
// Input given before the next frame is the first that counts.
constexpr int kMenuInputFrame = kMenuFirstFrame + 50;


void Click() {
    HeadlessEvents::PushMouseButton(0, true);
}
void Release() {
    HeadlessEvents::PushMouseButton(0, false);
}
}  // namespace

class Game : public GameFolderTest {
public:
    static std::string TableBytes() { return ReadFile("Data/HighScore.dat"); }

protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        HeadlessResetDisplay();
    }
};

// --- Start-up failures ---

struct SetupCase {
    const char* name;
    const char* contents;  // nullptr: no file
};

class GameWithoutSetup : public Game, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(GameWithoutSetup, ShowsOnlyTheSetupMessageAndEnds) {
    std::remove("Data/Setup.vlf");
    if (GetParam().contents) WriteFile("Data/Setup.vlf", GetParam().contents);
    const std::string table = Game::TableBytes();
    const GameRun run = RunGame(100, nullptr);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.framesRun, 0);
    EXPECT_EQ(MainWindow, nullptr);
    EXPECT_EQ(HeadlessEvents::MessageBoxCount(), 1);
    EXPECT_STREQ(HeadlessEvents::LastMessageBoxCaption(), "Could Not Load Setup.vlf");
    EXPECT_STREQ(HeadlessEvents::LastMessageBoxText(), "Please run Setup.exe before running the game.");
    EXPECT_EQ(Game::TableBytes(), table);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GameWithoutSetup,
    ::testing::Values(SetupCase{"Missing", nullptr}, SetupCase{"Empty", ""},
                      SetupCase{"NoSetupRecord",
                                "03.10.00\nt\n0\n\n1\n\nend_of_file\n{\n \n}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Game, AFailedRendererNamesItsCodeLoadsNothingAndLeavesTheTableAlone) {
    HeadlessFailCall(GraphicsCall::CreateDevice, 0, -1);
    const std::string table = Game::TableBytes();
    const GameRun run = RunGame(100, nullptr);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.framesRun, 0);
    EXPECT_EQ(HeadlessEvents::MessageBoxCount(), 1);
    EXPECT_STREQ(HeadlessEvents::LastMessageBoxCaption(), "Error");
    EXPECT_STREQ(HeadlessEvents::LastMessageBoxText(), "CreateRender() Failed - Error Code: 12");
    EXPECT_EQ(StartupComplete, 0);
    EXPECT_EQ(MenuFont.cellWidth, 0.0f) << "nothing is loaded after a failed renderer";
    EXPECT_EQ(Game::TableBytes(), table);
}

// --- The front end ---

TEST_F(Game, SplashPicturesThenTheMenuAtTheirFrameCounts) {
    std::vector<uint8_t> screens;
    const GameRun run = RunGame(kMenuFirstFrame + 5, [&](int) { screens.push_back(FrontEndScreen); });
    ASSERT_GE(run.framesRun, kMenuFirstFrame + 5);
    // screens[k] is the screen before frame k + 1.
    EXPECT_EQ(screens[kFirstLogoLastFrame - 1], FirstLogo);
    EXPECT_EQ(screens[kFirstLogoLastFrame], SecondLogo);
    EXPECT_EQ(screens[kSecondLogoLastFrame - 1], SecondLogo);
    EXPECT_EQ(screens[kSecondLogoLastFrame], MainMenu);
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(Game, MenuTakesInputOnlyAfterHalfItsFadeAndStepsEvery35Counts) {
    // Clicks during the first half of the fade-in do nothing; then 20 + 20 counts of upward drift
    // step once (over 35); upward movement at the top is not gathered, so 36 counts down step at
    // once; at the foot of the list further downward movement is not gathered either.
    std::vector<int> selected;
    const GameRun run = RunGame(kMenuInputFrame + 40, [&](int frame) {
        selected.push_back(GlobalMenu.selected);
        if (frame == kMenuFirstFrame + 2) Click();
        if (frame == kMenuFirstFrame + 3) Release();
        const int f = frame - kMenuInputFrame;
        if (f == 0 || f == 1) HeadlessEvents::PushMouseMove(0, -20);
        if (f == 2) HeadlessEvents::PushMouseMove(0, -100);  // at the top: not gathered
        if (f == 3) HeadlessEvents::PushMouseMove(0, 36);
        if (f >= 4 && f < 10) HeadlessEvents::PushMouseMove(0, 36);
        if (f == 10) HeadlessEvents::PushMouseMove(0, -36);
    });
    ASSERT_GE(run.framesRun, kMenuInputFrame + 20);
    auto before = [&](int frame) { return selected[frame - 1]; };
    EXPECT_EQ(FrontEndScreen, MainMenu) << "the early click chose nothing";
    EXPECT_EQ(before(kMenuInputFrame), 1);
    EXPECT_EQ(before(kMenuInputFrame + 1), 1) << "20 counts are not a step";
    EXPECT_EQ(before(kMenuInputFrame + 2), 0) << "40 counts are";
    EXPECT_EQ(before(kMenuInputFrame + 4), 1) << "36 counts down step at once after the top";
    EXPECT_EQ(before(kMenuInputFrame + 10), 3) << "the selection stops at the foot";
    EXPECT_EQ(before(kMenuInputFrame + 11), 2) << "movement at the foot was not gathered";
}

TEST_F(Game, EscapeLeavesCreditsAndScoresButTheMenuStays) {
    std::vector<uint8_t> screens;
    const int a = kMenuInputFrame;
    const GameRun run = RunGame(a + 20, [&](int frame) {
        screens.push_back(FrontEndScreen);
        const int f = frame - a;
        if (f == 0) HeadlessEvents::PushMouseMove(0, 36);  // Credits
        if (f == 1) Click();
        if (f == 2) Release();
        if (f == 4) HeadlessEvents::PushKey(kKeyEscape);
        if (f == 6) HeadlessEvents::PushKey(kKeyEscape);  // on the menu: nothing
        if (f == 8) HeadlessEvents::PushMouseMove(0, -36);  // Scores
        if (f == 9) Click();
        if (f == 10) Release();
        if (f == 12) HeadlessEvents::PushKey(kKeyEscape);
    });
    ASSERT_GE(run.framesRun, a + 15);
    auto after = [&](int frame) { return screens[frame]; };  // the screen after frame `frame`
    EXPECT_EQ(after(a + 1), Credits);
    EXPECT_EQ(after(a + 4), MainMenu);
    EXPECT_EQ(after(a + 6), MainMenu);
    EXPECT_EQ(after(a + 9), Scores);
    EXPECT_EQ(after(a + 12), MainMenu);
    EXPECT_EQ(PlayMode, Stopped);
}

// --- Playing a game, the name entry and the table on disk ---

// Starts a game from the menu at `a`, gives it a score, ends it with Escape, and types a name:
// `typed` one character a frame from 60 frames into the entry, then `keys` (its frames counted
// from the frame after the last typed character), then Enter.
struct NameEntryScript {
    uint32_t score = 4321;
    std::string typed;
    InputScript keys;
    int startFrame = 0;
    int nameEntryFrame = -1;   // first frame with the name entry open
    int enterFrame = -1;
    std::string tableAfterEnter;

    void operator()(int frame) {
        const int a = kMenuInputFrame;
        const int f = frame - a;
        if (f == 0) HeadlessEvents::PushMouseMove(0, -36);  // New Game
        if (f == 1) Click();
        if (f == 2) Release();
        if (InPlay && startFrame == 0) startFrame = frame;
        if (InPlay && frame == startFrame + 10) {
            ::score = score;
            HeadlessEvents::PushKey(kKeyEscape);
        }
        if (nameEntryFrame < 0 && NameEntrySlot >= 0) nameEntryFrame = frame;
        // One character a frame: the keyboard keeps only the last character typed between frames.
        const int k = nameEntryFrame > 0 ? frame - (nameEntryFrame + 60) : -1;
        const int typedCount = static_cast<int>(typed.size());
        if (k >= 0 && k < typedCount) {
            const char one[2] = {typed[static_cast<size_t>(k)], 0};
            HeadlessEvents::PushText(one);
        }
        if (k >= typedCount) keys.Play(k - typedCount + 1);
        if (nameEntryFrame > 0 && frame == nameEntryFrame + 62 + typedCount + keys.LastFrame()) {
            HeadlessEvents::PushText("\r");
            enterFrame = frame;
        }
        if (enterFrame > 0 && frame == enterFrame + 2) tableAfterEnter = Game::TableBytes();
    }
};

TEST_F(Game, AFinishedGameEntersTheTableAndTheNameIsSavedAtEnter) {
    NameEntryScript script;
    script.typed = "ACE";
    const GameRun run = RunGame(kMenuInputFrame + 600, std::ref(script));
    ASSERT_GT(script.startFrame, 0) << "New Game started a game";
    ASSERT_GT(script.nameEntryFrame, 0) << "the game ended into the name entry";
    ASSERT_GT(script.enterFrame, 0);
    EXPECT_EQ(FrontEndScreen, Scores);
    EXPECT_EQ(NameEntrySlot, -1);
    // Saved when the entry closed, before the program ended.
    ASSERT_GE(script.tableAfterEnter.size(), 150u);
    const HighScoreEntry& row = GlobalHighScoreTable.rows[0];
    const std::string record = script.tableAfterEnter.substr(0, 15);
    EXPECT_EQ(record.substr(0, 7), std::string("ACE\0\0\0\0", 7));
    uint32_t savedScore = 0;
    std::memcpy(&savedScore, record.data() + 7, 4);
    EXPECT_EQ(savedScore, 4321u);
    EXPECT_STREQ(row.name, "ACE");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Game::TableBytes().substr(0, 15), record);
}

// A table that is there but cannot be read: the game plays and files the result in its empty
// table, says once that the scores will not be saved, and ends without writing over the file.
TEST_F(Game, ATableThatCannotBeReadIsPlayedWithButLeftAsItIs) {
    const std::string old = Game::TableBytes();
    ASSERT_GE(old.size(), 150u);
    FileFaults::FailReads("Data/HighScore.dat", EIO);
    NameEntryScript script;
    script.typed = "ACE";
    testing::internal::CaptureStderr();
    const GameRun run = RunGame(kMenuInputFrame + 600, std::ref(script));
    const std::string said = testing::internal::GetCapturedStderr();
    FileFaults::Clear();
    ASSERT_GT(script.enterFrame, 0);
    EXPECT_STREQ(GlobalHighScoreTable.rows[0].name, "ACE");
    EXPECT_EQ(GlobalHighScoreTable.rows[1].score, 0u) << "the other rows are empty";
    EXPECT_EQ(script.tableAfterEnter, old);
    EXPECT_EQ(Game::TableBytes(), old);
    const size_t at = said.find("could not be read");
    EXPECT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find("high-score", at + 1), std::string::npos) << "said once: " << said;
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(Game, AnEmptyNameIsStoredAsTildes) {
    NameEntryScript script;
    const GameRun run = RunGame(kMenuInputFrame + 600, std::ref(script));
    ASSERT_GT(script.enterFrame, 0);
    EXPECT_EQ(Game::TableBytes().substr(0, 7), "~~~    ");
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(Game, ANameTakesOnlyCharactersTheFontsDraw) {
    // Ctrl+letters type 1 to 26, Ctrl+Return a line feed, Ctrl+Backspace 127; a window system may
    // also deliver a control character on its own.
    NameEntryScript script;
    script.typed = "A";
    std::string error;
    ASSERT_TRUE(script.keys.FromText("1 key 74 2\n"     // Ctrl+J: 10
                                     "2 char 66\n"       // B
                                     "3 key 13 2\n"      // Ctrl+Return: 10
                                     "4 key 65 2\n"      // Ctrl+A: 1
                                     "5 char 67\n"       // C
                                     "6 key 8 2\n"       // Ctrl+Backspace: removes the C
                                     "7 char 10\n"
                                     "8 char 200\n",    // a code with no glyph
                                     &error))
        << error;
    const GameRun run = RunGame(kMenuInputFrame + 600, std::ref(script));
    ASSERT_GT(script.enterFrame, 0);
    EXPECT_STREQ(GlobalHighScoreTable.rows[0].name, "AB");
    EXPECT_EQ(Game::TableBytes().substr(0, 7), std::string("AB\0\0\0\0\0", 7));
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(Game, ControlCharactersInTheTableFileShowAsBlanksAndAreSavedAsRead) {
    // Names holding control characters, as an edited or damaged file may: each row still draws on
    // its own line, and the file's bytes come back unchanged from the save at exit.
    const std::string names[10] = {"LINE\nFD", "CR\rTWO", "\x01\x02" "ABC", "TAB\tX", "DEL\x7f", "\xc8HI",
                                   "\r\n\r\n\r\n\r", "SEVENCH", "\x1b[2J", "OK"};
    const char* shown[10] = {"LINE FD", "CR TWO", "  ABC", "TAB X", "DEL", " HI", "       ", "SEVENCH", " [2J", "OK"};
    std::string table;
    for (int i = 0; i < 10; ++i) {
        const uint32_t score = 1000u - 50u * static_cast<uint32_t>(i), wave = 10u - static_cast<uint32_t>(i);
        std::string name = names[i];
        name.resize(7, '\0');
        table += name;
        table.append(reinterpret_cast<const char*>(&score), 4);
        table.append(reinterpret_cast<const char*>(&wave), 4);
    }
    WriteFile("Data/HighScore.dat", table);
    std::vector<std::string> lines;
    const int a = kMenuInputFrame;
    const GameRun run = RunGame(a + 30, [&](int frame) {
        if (frame == a + 5) Click();   // Scores
        if (frame == a + 6) Release();
        if (frame == a + 20) {
            EXPECT_EQ(FrontEndScreen, Scores);
            for (const HighScoreEntry& row : GlobalHighScoreTable.rows) lines.emplace_back(row.box.Text());
        }
    });
    ASSERT_EQ(lines.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%2d %-7s %7d %2d", i + 1, shown[i], 1000 - 50 * i, 10 - i);
        EXPECT_EQ(lines[static_cast<size_t>(i)], expected) << "row " << i + 1;
    }
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Game::TableBytes(), table);
}

// --- A long session ---

// A hundred games in one session, each through a wave of faces and squids into one of squids only
// (the first wave is the generated wave 4, the second the generated wave 1), so the faces' model
// loses its last user in every game and is needed again by the next: the registry builds it in
// its released record, and the session holds no more records than its first game did.
TEST_F(Game, AHundredGamesHoldNoMoreModelRecordsThanTheFirst) {
    ASSERT_EQ(unlink("Data/waves"), 0);
    MakeFolder("Data/waves");
    const std::string generated = std::string(QUORVIK_GAME_DATA) + "/waves/wave.";
    WriteFile("Data/waves/wave.1", ReadFile((generated + "4").c_str()));
    WriteFile("Data/waves/wave.2", ReadFile((generated + "1").c_str()));
    ASSERT_FALSE(ReadFile("Data/waves/wave.1").empty());

    constexpr int kGames = 100;
    int games = 0;
    int gameFrame = 0;
    bool wasInPlay = false;
    uint32_t afterFirstGame = 0;
    uint32_t most = 0;
    const GameRun run = RunGame(kMenuInputFrame + kGames * 700, [&](int frame) {
        if (frame == 1) DrawFrames(false);
        if (InPlay) {
            if (!wasInPlay) {
                ++games;
                gameFrame = 0;
            }
            ++gameFrame;
            // Once the ship plays in the first wave, a warp capsule falls onto it; in the second
            // wave, Escape ends the game.
            Capsule& warp = Capsules[static_cast<int>(CapsuleKind::Warp)];
            if (waveNumber == 1 && GlobalShip.state == ShipState::Playing && warp.state == CapsuleInactive) {
                const Vector3& ship = GlobalShip.instance.object.position;
                warp.state = CapsuleFalling;
                warp.instance.object.SetPosition(ship.x, ship.y, ship.z + 1.0f);
            }
            if (waveNumber == 2 && PlayMode == Running) HeadlessEvents::PushKey(kKeyEscape);
        } else if (wasInPlay && games == 1) {
            afterFirstGame = GlobalModelRegistry.models.count;
        } else if (games == kGames) {
            if (frame % 50 == 0) HeadlessEvents::PushClose();
        } else if (FrontEndScreen == Scores || FrontEndScreen == Credits) {
            // A click that came as the menu began reading chose another item: back to the menu.
            if (frame % 20 == 0) HeadlessEvents::PushKey(kKeyEscape);
        } else if (FrontEndScreen == MainMenu) {
            // Up to New Game at the top of the menu, then a click.
            if (GlobalMenu.selected != 0) {
                if (frame % 4 == 0) HeadlessEvents::PushMouseMove(0, -36);
            } else {
                if (frame % 4 == 1) Click();
                if (frame % 4 == 2) Release();
            }
        }
        most = std::max(most, GlobalModelRegistry.models.count);
        wasInPlay = InPlay;
    });
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(games, kGames);
    ASSERT_GT(afterFirstGame, 0u);
    EXPECT_EQ(most, afterFirstGame);
}

// --- The window procedure ---

TEST_F(Game, SwitchingAwayAndBackInTheFrontEndKeepsEscapeAndTyping) {
    // Losing and regaining focus on the credits screen must leave the front end's mode alone:
    // Escape still returns to the menu, and typed characters still reach the name entry.
    std::vector<uint8_t> screens;
    std::vector<uint8_t> modes;
    const int a = kMenuInputFrame;
    NameEntryScript entry;
    entry.typed = "ZED";
    const GameRun run = RunGame(a + 700, [&](int frame) {
        screens.push_back(FrontEndScreen);
        modes.push_back(PlayMode);
        const int f = frame - a;
        if (f < 20) {
            if (f == 0) HeadlessEvents::PushMouseMove(0, 36);  // Credits
            if (f == 1) Click();
            if (f == 2) Release();
            if (f == 4) HeadlessEvents::PushFocus(kActivateInactive);
            if (f == 6) HeadlessEvents::PushFocus(kActivateClick);
            if (f == 8) HeadlessEvents::PushKey(kKeyEscape);
            if (f == 10) HeadlessEvents::PushMouseMove(0, -36);  // back to Scores
            return;
        }
        entry(frame - 20);  // the same game and name entry, twenty frames later
    });
    EXPECT_EQ(screens[a + 8], MainMenu) << "Escape after the focus change still left the credits";
    EXPECT_EQ(modes[a + 12], Stopped) << "the focus changes started no game";
    ASSERT_GT(entry.enterFrame, 0);
    EXPECT_STREQ(GlobalHighScoreTable.rows[0].name, "ZED");
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(Game, ControlSPausesAndResumesAGame) {
    std::vector<uint8_t> modes;
    int start = 0;
    // Pause is ignored while the first wave flies in (until about 180 frames into the game).
    const GameRun run = RunGame(kMenuInputFrame + 600, [&](int frame) {
        const int f = frame - kMenuInputFrame;
        if (f == 0) HeadlessEvents::PushMouseMove(0, -36);
        if (f == 1) Click();
        if (f == 2) Release();
        if (InPlay && start == 0) start = frame;
        if (start && frame == start + 250) HeadlessEvents::PushKey('S', kModControl);
        if (start && frame == start + 340) HeadlessEvents::PushKey(kKeyPause);
        if (start) modes.push_back(PlayMode);
    });
    ASSERT_GT(start, 0);
    ASSERT_GT(modes.size(), 420u);
    EXPECT_EQ(modes[249], Running);
    EXPECT_EQ(modes[251], Paused);
    EXPECT_EQ(modes[339], Paused);
    EXPECT_EQ(modes.back(), Running) << "the un-pause fade-in ended";
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(Game, LosingFocusInPlayIsInactiveAndReturningResumes) {
    std::vector<uint8_t> modes;
    int start = 0;
    RunGame(kMenuInputFrame + 200, [&](int frame) {
        const int f = frame - kMenuInputFrame;
        if (f == 0) HeadlessEvents::PushMouseMove(0, -36);
        if (f == 1) Click();
        if (f == 2) Release();
        if (InPlay && start == 0) start = frame;
        if (start && frame == start + 110) HeadlessEvents::PushFocus(kActivateInactive);
        if (start && frame == start + 120) HeadlessEvents::PushFocus(kActivateClick);
        if (start) modes.push_back(PlayMode);
    });
    ASSERT_GT(modes.size(), 130u);
    EXPECT_EQ(modes[111], Inactive);
    EXPECT_EQ(modes[121], Running);
    EXPECT_EQ(MouseAcquired, 1);
}

// --- Every way of closing ends cleanly and saves the table ---

struct CloseCase {
    const char* name;
    int frame;      // frame at which to close
    bool interrupt; // Ctrl+C in the terminal instead of the close box
};

class GameClosing : public Game, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(GameClosing, EndsWithCodeZeroAndSavesTheTable) {
    std::remove("Data/HighScore.dat");  // the save creates it
    const CloseCase c = GetParam();
    int start = 0;
    const GameRun run = RunGame(c.frame + 400, [&](int frame) {
        const int f = frame - kMenuInputFrame;
        if (f == 0) HeadlessEvents::PushMouseMove(0, -36);
        if (f == 1) Click();
        if (f == 2) Release();
        if (InPlay && start == 0) start = frame;
        if (frame == c.frame) {
            if (c.interrupt) {
                InterruptRequested = 1;
            } else {
                HeadlessEvents::PushClose();
            }
        }
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_LE(run.framesRun, c.frame + 1) << "no frame runs after the window has gone";
    EXPECT_EQ(Game::TableBytes().size(), 150u);
    EXPECT_EQ(QuitRequested, 1);
}

INSTANTIATE_TEST_SUITE_P(
    States, GameClosing,
    ::testing::Values(CloseCase{"DuringTheOpeningFade", 5, false},
                      CloseCase{"OnTheSecondSplash", kFirstLogoLastFrame + 30, false},
                      CloseCase{"InTheMenu", kMenuInputFrame + 10, false},
                      CloseCase{"InPlay", kMenuInputFrame + 150, false},
                      CloseCase{"CtrlCInTheMenu", kMenuInputFrame + 10, true},
                      CloseCase{"CtrlCInPlay", kMenuInputFrame + 150, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Game, QuitFromTheMenuFadesOutThenEnds) {
    // Chosen once the menu's fade-in is over: the fade-out from clear (67 steps) makes three steps
    // in the frame of the choice (its start, then the frame's own), then one a frame; the window
    // closes before another frame runs.
    const int a = kMenuInputFrame + 60;
    const GameRun run = RunGame(a + 200, [&](int frame) {
        const int f = frame - a;
        if (f == -3 || f == -2 || f == -1) HeadlessEvents::PushMouseMove(0, 36);  // down to Quit
        if (f == 0) Click();
        if (f == 1) Release();
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.framesRun, a + 64);
}

// --- Input a player gives by habit ---

// Clicks and movement made where the menu does not read the mouse (the splash pictures, the
// credits and scores screens) are dropped when the menu takes input again: nothing is chosen and
// the selection stays where it was.
struct StrayCase {
    const char* name;
    int32_t toOpen;          // menu movement before the click that opens a screen; 0: Scores, 36: Credits
    int32_t strayMove;       // movement on that screen before leaving it with Escape
    bool fromSplash;         // the stray input comes during the splash pictures instead
    uint8_t standsOn;        // the menu item selected afterwards
};

class GameStrayInput : public Game, public ::testing::WithParamInterface<StrayCase> {};

TEST_P(GameStrayInput, ChoosesNothingLater) {
    const StrayCase c = GetParam();
    const int a = kMenuInputFrame;
    const int leave = a + 30;  // Escape on the opened screen
    std::vector<uint8_t> screens, selected;
    bool chose = false;
    const GameRun run = RunGame(leave + 60, [&](int frame) {
        screens.push_back(FrontEndScreen);
        selected.push_back(GlobalMenu.selected);
        if (PendingMenuAction >= 0 || InPlay) chose = true;
        if (c.fromSplash) {
            // Three clicks to skip the pictures, and a hand that moves the mouse meanwhile.
            for (int at : {100, kFirstLogoLastFrame + 20, kSecondLogoLastFrame - 10}) {
                if (frame == at) Click();
                if (frame == at + 1) Release();
            }
            if (frame == 200) HeadlessEvents::PushMouseMove(0, 90);
            return;
        }
        const int f = frame - a;
        if (f == 0 && c.toOpen) HeadlessEvents::PushMouseMove(0, c.toOpen);
        if (f == 1) Click();
        if (f == 2) Release();
        if (f == 10) HeadlessEvents::PushMouseMove(0, c.strayMove);
        if (f == 12) Click();
        if (f == 13) Release();
        if (frame == leave) HeadlessEvents::PushKey(kKeyEscape);
    });
    ASSERT_GE(run.framesRun, leave + 60) << "the program ran on (Quit was not chosen)";
    EXPECT_FALSE(chose) << "neither New Game nor Quit was chosen";
    for (int frame = leave + 1; frame < leave + 60; ++frame) {
        EXPECT_EQ(screens[size_t(frame)], MainMenu) << "after frame " << frame;
        EXPECT_EQ(selected[size_t(frame)], c.standsOn) << "after frame " << frame;
    }
    EXPECT_EQ(run.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, GameStrayInput,
    ::testing::Values(StrayCase{"ClicksDuringTheSplashPictures", 0, 0, true, 1},
                      StrayCase{"LeavingCreditsAfterMovingDown", 36, 90, false, 2},
                      StrayCase{"LeavingScoresAfterMovingUp", 0, -90, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Game, AQuickClickBetweenTwoMenuFramesStillChooses) {
    const int a = kMenuInputFrame + 5;
    std::vector<uint8_t> screens;
    RunGame(a + 5, [&](int frame) {
        screens.push_back(FrontEndScreen);
        if (frame == a) {
            Click();
            Release();
        }
    });
    EXPECT_EQ(screens[size_t(a - 1)], MainMenu);
    EXPECT_EQ(screens[size_t(a)], Scores) << "the press made and let go before the frame counted";
}

// Play never runs while the window is in the background: focus lost during the fade-out after
// "New Game", or during the fade back in after the second Pause, leaves the game Inactive when the
// fade ends, until the window comes back.
struct FocusCase {
    const char* name;
    int pauseAt, unpauseAt;  // frames after the game's start (0: never), Pause pressed
    int awayAt;              // frames after "New Game" was clicked (negative: after the unpause)
};

class GameLosingFocusAtAFade : public Game, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(GameLosingFocusAtAFade, IsInactiveUntilTheWindowComesBack) {
    const FocusCase c = GetParam();
    const int a = kMenuInputFrame;
    int start = 0, away = 0, back = 0;
    std::vector<uint8_t> modes;   // from the game's first frame
    RunGame(a + 700, [&](int frame) {
        const int f = frame - a;
        if (f == 0) HeadlessEvents::PushMouseMove(0, -36);
        if (f == 1) Click();
        if (f == 2) Release();
        if (InPlay && start == 0) start = frame;
        if (start) modes.push_back(PlayMode);
        if (c.pauseAt && start && frame == start + c.pauseAt) HeadlessEvents::PushKey(kKeyPause);
        if (c.unpauseAt && start && frame == start + c.unpauseAt) HeadlessEvents::PushKey(kKeyPause);
        const int awayFrame = c.awayAt > 0 ? a + 1 + c.awayAt : (start ? start + c.unpauseAt - c.awayAt : -1);
        if (frame == awayFrame) {
            HeadlessEvents::PushFocus(kActivateInactive);
            away = frame;
        }
        // Back well after the fade has ended.
        if (away && start && frame == std::max(away, start) + 150) {
            SaveFrame("inactive.png");
            HeadlessEvents::PushFocus(kActivateClick);
            back = frame;
        }
        if (back && frame == back + 2) SaveFrame("resumed.png");
    });
    ASSERT_GT(start, 0);
    ASSERT_GT(back, 0);
    const size_t lastAway = size_t(back - start);  // modes[k]: before frame start + k
    ASSERT_GT(modes.size(), lastAway + 3);
    EXPECT_EQ(modes[lastAway - 1], Inactive) << "the fade's end left the game in the background Inactive";
    for (size_t k = size_t(std::max(away - start, 0)) + 1; k < lastAway; ++k) {
        EXPECT_NE(modes[k], Running) << "frame " << k << " of the game ran in the background";
    }
    EXPECT_EQ(modes[lastAway + 1], Running) << "the window came back and play resumed";
    // Meanwhile the scene was drawn where it stands: the frame shown in the background is the
    // one play resumes from, but for what a frame of play moves.
    GoldenPicture inactive, resumed;
    ASSERT_TRUE(ReadPng("inactive.png", inactive));
    ASSERT_TRUE(ReadPng("resumed.png", resumed));
    ASSERT_EQ(inactive.pixels.size(), resumed.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < inactive.pixels.size(); ++i) differing += inactive.pixels[i] != resumed.pixels[i];
    EXPECT_LT(differing, inactive.pixels.size() / 10) << differing << " pixels changed when play resumed";
}

INSTANTIATE_TEST_SUITE_P(
    Moments, GameLosingFocusAtAFade,
    ::testing::Values(FocusCase{"DuringTheFadeOutAfterNewGame", 0, 0, 10},
                      FocusCase{"DuringTheFadeInAfterTheSecondPause", 250, 340, -5}),
    [](const auto& info) { return std::string(info.param.name); });

// A laser that kills an alien in the last frame of a game's closing fade leaves a capsule roll
// behind; the next game starts without it.
TEST_F(Game, ACapsuleRollLeftByTheLastGameIsNotTakenByTheNext) {
    const int a = kMenuInputFrame;
    int games = 0, secondStart = 0, ended = 0;
    bool wasInPlay = false, capsuleFell = false;
    RunGame(a + 700, [&](int frame) {
        if (InPlay && !wasInPlay && ++games == 2) secondStart = frame;
        if (!InPlay && wasInPlay && !ended) {
            // The state a kill in the game's last frame leaves; every roll would give a capsule.
            ended = frame;
            GlobalCapsuleDrop.requested = 1;
            for (float& threshold : GlobalCapsuleDrop.thresholds) threshold = 999.5f;
        }
        wasInPlay = InPlay != 0;
        const int f = frame - a;
        if (f == 0) HeadlessEvents::PushMouseMove(0, -36);  // New Game
        if (f == 1) Click();
        if (f == 2) Release();
        if (games == 1 && InPlay && PlayMode == Running && frame > a + 120) {
            ::score = 0;
            HeadlessEvents::PushKey(kKeyEscape);
        }
        // Past the name entry, should the empty score have taken a row, and back to the menu.
        if (ended && frame == ended + 60 && NameEntrySlot >= 0) HeadlessEvents::PushText("\r");
        if (ended && frame == ended + 65) HeadlessEvents::PushKey(kKeyEscape);
        if (ended && FrontEndScreen == MainMenu && games == 1 && frame >= ended + 80) {
            if (frame == ended + 80) HeadlessEvents::PushMouseMove(0, -36);
            if (frame == ended + 82) Click();
            if (frame == ended + 83) Release();
        }
        if (secondStart && frame <= secondStart + 5 && Capsules[0].state != 0) capsuleFell = true;
    });
    ASSERT_GT(ended, 0);
    ASSERT_GT(secondStart, 0) << "a second game began";
    EXPECT_FALSE(capsuleFell);
}
