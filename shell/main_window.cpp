#include "shell/main_window.h"

#include "audio/sound_globals.h"
#include "frontend/frontend_globals.h"
#include "gameplay/alien_wave.h"
#include "gameplay/play_state.h"
#include "input/input_globals.h"
#include "platform/window/virtual_key.h"
#include "platform/window/window.h"
#include "render/renderer.h"
#include "shell/shell_globals.h"
#include "shell/startup_stages.h"

WindowRect MainWindowRect;

namespace {
// Resizable: the picture is scaled to whatever size the player gives the window.
constexpr uint32_t kWindowedStyle = kWindowStyleOverlapped | kWindowStyleCaption | kWindowStyleSysMenu |
                                    kWindowStyleMinimizeBox | kWindowStyleMaximizeBox | kWindowStyleThickFrame;
constexpr char kClassName[] = "Window Class";
constexpr char kTitle[] = "Quorvik";

void OnActivate(uint16_t state) {
    if (state == kActivateInactive) {
        WindowInactive = 1;
        if (MouseAcquired == 1) {
            GlobalMouse.Unacquire();
            MouseAcquired = 0;
        }
        // Only a game in progress pauses itself; the front end (Stopped), a game that is ending
        // (Stopped) and a paused game keep their mode, so Escape and name entry keep working.
        if (PlayMode == Running) PlayMode = Inactive;
        return;
    }
    if (state == kActivateActive || state == kActivateClick) {
        WindowInactive = 0;
        // The flag follows what the device really did: an acquisition refused now is retried at
        // the next activation (and by the mouse's own read while the window is in front).
        if (MouseAcquired == 0) MouseAcquired = GlobalMouse.Acquire() >= 0 ? 1 : 0;
        if (PlayMode == Inactive) PlayMode = Running;
    }
}

// The pad's buttons that act as keys: B and Back as Escape, Start as Pause.
uint32_t KeyOfPadButton(uint32_t key) {
    if (key == kKeyPadB || key == kKeyPadBack) return kKeyEscape;
    if (key == kKeyPadStart) return kKeyPause;
    return key;
}

// The arrows and the d-pad step the menu: each press (repeats included) stands in for a step of
// the mouse's movement.
void OnStepKey(uint32_t key) {
    if (key == kKeyUp || key == kKeyPadUp) GlobalMouse.standIns.Step(-1);
    if (key == kKeyDown || key == kKeyPadDown) GlobalMouse.standIns.Step(1);
}

void OnKey(uint32_t key) {
    if (key == kKeyEscape) {
        if (PlayMode == Running && !VictoryMessage.showing) {
            GlobalScreenFade.Run(FadeOutStart, FadeKeepAlpha);
            PlayMode = Stopped;
        } else if (PlayMode == Stopped) {
            if ((FrontEndScreen == Scores && NameEntrySlot == -1) || FrontEndScreen == Credits) {
                FrontEndScreen = MainMenu;
            }
        }
        return;
    }
    if (key == kKeyPause) {
        if (GlobalWave.phase == AliensArriving) return;
        if (PlayMode == Running || (PlayMode == Paused && GlobalScreenFade.FadePhase == FadingIn)) {
            PlayMode = Paused;
            SoundPauseUnpause.Play();
            GlobalScreenFade.Run(FadeOutStart, FadeKeepAlpha);
        } else if (PlayMode == Paused) {
            GlobalScreenFade.Run(FadeInStart, FadeKeepAlpha);
            SoundPauseUnpause.Play();
        }
    }
}

void OnChar(uint8_t character) {
    if (GlobalKeyboard.charEntryEnabled && character != 9 && character != 27) {
        GlobalKeyboard.PutTypedChar(character);
    }
}
}  // namespace

int CreateMainWindow(uint8_t windowed, InstanceHandle instance) {
    WindowClass windowClass;
    windowClass.style = 0;
    windowClass.procedure = MainWindowProcedure;
    windowClass.instance = instance;
    windowClass.icon = kStockIconApplication;
    windowClass.smallIcon = kStockIconApplication;
    windowClass.cursor = kStockCursorArrow;
    windowClass.background = 0x000000;
    windowClass.className = kClassName;
    if (RegisterWindowClass(windowClass) == 0) return 0;

    if (windowed != 0 && windowed != 1) return 1;
    const uint32_t style = windowed ? kWindowedStyle : kWindowStylePopup;
    WindowRect rect = MainWindowRect;
    AdjustWindowRectForStyle(&rect, style, false, kWindowExStyleAppWindow);
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    const int32_t x = (GetScreenMetric(kMetricScreenWidth) - width) / 2;
    const int32_t y = (GetScreenMetric(kMetricScreenHeight) - height) / 2;
    MainWindow = CreateAppWindow(kWindowExStyleAppWindow, kClassName, kTitle, style, x, y, width, height,
                                 nullptr, instance, nullptr);
    if (windowed) {
        ShowAppWindow(MainWindow, kShowNormal);
    } else {
        ShowMouseCursor(false);
    }
    return 1;
}

MessageResult MainWindowProcedure(WindowHandle window, uint32_t message, MessageWord wParam,
                                  MessageLong lParam) {
    switch (message) {
        case kMsgDestroy:
            ReleaseEverything();
            QuitRequested = 1;
            PostQuit(0);
            return 0;
        case kMsgMove:
            MoveScreen(static_cast<int16_t>(LowWord(static_cast<uintptr_t>(lParam))),
                       static_cast<int16_t>(HighWord(static_cast<uintptr_t>(lParam))));
            return 0;
        case kMsgActivate:
            OnActivate(LowWord(wParam));
            return 0;
        case kMsgKeyDown:
            OnStepKey(static_cast<uint32_t>(wParam));
            OnKey(KeyOfPadButton(static_cast<uint32_t>(wParam)));
            return 0;
        case kMsgSysKeyDown:
            // Alt+Enter: full screen and back. Only the presentation changes (the game keeps
            // drawing at the chosen resolution), so nothing is reloaded and play runs on.
            if (wParam == kKeyReturn && !(static_cast<uint32_t>(lParam) & kKeyRepeatBit)) {
                SetAppWindowFullScreen(window, !AppWindowFullScreen(window));
            }
            return 0;
        case kMsgChar:
            if (PlayMode == Stopped) {
                OnChar(static_cast<uint8_t>(wParam));
            } else {
                OnKey(static_cast<uint32_t>(wParam & 0xFF));
            }
            return 0;
        default:
            return DefaultWindowProcedure(window, message, wParam, lParam);
    }
}
