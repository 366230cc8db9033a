// The window procedure's handling of keys, characters and activation, called directly: each row
// starts from a play mode and front-end screen and sends one message.
#include <gtest/gtest.h>

#include "frontend/frontend_globals.h"
#include "gameplay/alien_wave.h"
#include "gameplay/play_state.h"
#include "input/input_globals.h"
#include "platform/window/virtual_key.h"
#include "platform/window/window_message.h"
#include "shell/main_window.h"
#include "shell/shell_globals.h"

namespace {
void Send(uint32_t message, MessageWord wParam) { MainWindowProcedure(nullptr, message, wParam, 0); }

struct ModeCase {
    const char* name;
    uint8_t modeBefore;
    uint8_t fadeBefore;  // the fade's phase when the message arrives
    uint8_t wavePhase;
    uint32_t message;
    MessageWord wParam;
    uint8_t modeAfter;
    uint8_t fadeAfter;
};

const ModeCase kModes[] = {
    {"EscapeInPlayStopsWithAFadeOut", Running, FadeIdle, Formed, kMsgKeyDown, kKeyEscape, Stopped, FadingOut},
    {"EscapeWhilePausedDoesNothing", Paused, FadeIdle, Formed, kMsgKeyDown, kKeyEscape, Paused, FadeIdle},
    {"PausePauses", Running, FadeIdle, Formed, kMsgKeyDown, kKeyPause, Paused, FadingOut},
    {"ControlSPausesLikePause", Running, FadeIdle, Formed, kMsgChar, 19, Paused, FadingOut},
    {"PauseAgainFadesBackIn", Paused, FadeIdle, Formed, kMsgKeyDown, kKeyPause, Paused, FadingIn},
    {"PauseDuringTheUnpauseDarkensAgain", Paused, FadingIn, Formed, kMsgKeyDown, kKeyPause, Paused, FadingOut},
    {"PauseWhileAliensArriveIsIgnored", Running, FadeIdle, AliensArriving, kMsgKeyDown, kKeyPause, Running, FadeIdle},
    {"PauseInTheFrontEndDoesNothing", Stopped, FadeIdle, Formed, kMsgKeyDown, kKeyPause, Stopped, FadeIdle},
    {"FocusLostInPlayIsInactive", Running, FadeIdle, Formed, kMsgActivate, kActivateInactive, Inactive, FadeIdle},
    {"FocusBackResumes", Inactive, FadeIdle, Formed, kMsgActivate, kActivateClick, Running, FadeIdle},
    {"FocusLostWhilePausedStaysPaused", Paused, FadeIdle, Formed, kMsgActivate, kActivateInactive, Paused, FadeIdle},
    {"FocusBackWhilePausedStaysPaused", Paused, FadeIdle, Formed, kMsgActivate, kActivateActive, Paused, FadeIdle},
    // The front end and an ending game are Stopped and must stay so, or Escape would fade the menu
    // to black and typed characters would stop reaching the name entry.
    {"FocusLostInTheFrontEndStaysStopped", Stopped, FadeIdle, Formed, kMsgActivate, kActivateInactive, Stopped, FadeIdle},
    {"FocusBackInTheFrontEndStaysStopped", Stopped, FadeIdle, Formed, kMsgActivate, kActivateActive, Stopped, FadeIdle},
};

class WindowProcedureModes : public ::testing::TestWithParam<ModeCase> {};
}  // namespace

TEST_P(WindowProcedureModes, ChangesPlayModeAndFade) {
    const ModeCase& c = GetParam();
    PlayMode = c.modeBefore;
    GlobalScreenFade = ScreenFade{};
    GlobalScreenFade.FadePhase = c.fadeBefore;
    GlobalScreenFade.FadeAlpha = 0.5f;
    GlobalWave.phase = c.wavePhase;
    MouseAcquired = c.wParam == kActivateInactive ? 1 : 0;
    Send(c.message, c.wParam);
    EXPECT_EQ(PlayMode, c.modeAfter);
    EXPECT_EQ(GlobalScreenFade.FadePhase, c.fadeAfter);
    if (c.message == kMsgActivate) {
        // Without a mouse device the acquisition fails, so the flag stays down for a retry.
        EXPECT_EQ(MouseAcquired, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, WindowProcedureModes, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowProcedure, EscapeInTheFrontEndLeavesCreditsAndAFinishedScoresScreenOnly) {
    struct Row {
        uint8_t screen;
        int8_t nameSlot;
        uint8_t after;
    };
    const Row rows[] = {{Credits, -1, MainMenu}, {Scores, -1, MainMenu}, {Scores, 3, Scores},
                        {MainMenu, -1, MainMenu}, {FirstLogo, -1, FirstLogo}};
    PlayMode = Stopped;
    for (const Row& row : rows) {
        FrontEndScreen = row.screen;
        NameEntrySlot = row.nameSlot;
        Send(kMsgKeyDown, kKeyEscape);
        EXPECT_EQ(FrontEndScreen, row.after) << int(row.screen) << " slot " << int(row.nameSlot);
        // The character 27 that follows the key finds nothing more to do.
        Send(kMsgChar, 27);
        EXPECT_EQ(FrontEndScreen, row.after);
    }
    NameEntrySlot = -1;
    FrontEndScreen = FirstLogo;
}

TEST(WindowProcedure, TypedCharactersKeepOnlyTheLastAndNeverTabOrEscape) {
    PlayMode = Stopped;
    GlobalKeyboard.TakeTypedChar();
    GlobalKeyboard.charEntryEnabled = 0;
    Send(kMsgChar, 'q');
    EXPECT_EQ(GlobalKeyboard.TakeTypedChar(), 0) << "character entry not enabled yet";
    GlobalKeyboard.charEntryEnabled = 1;
    Send(kMsgChar, 'x');
    Send(kMsgChar, 'y');
    Send(kMsgChar, '\t');
    Send(kMsgChar, 27);
    EXPECT_EQ(GlobalKeyboard.TakeTypedChar(), 'y');
    EXPECT_EQ(GlobalKeyboard.TakeTypedChar(), 0);
    Send(kMsgChar, 200);
    EXPECT_EQ(GlobalKeyboard.TakeTypedChar(), 200) << "stored as an unsigned byte";
}
