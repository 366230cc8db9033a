#include "frontend/front_end_frame.h"

#include "audio/sound_globals.h"
#include "frontend/frontend_globals.h"
#include "gameplay/play_frame.h"
#include "gameplay/play_state.h"
#include "input/input_globals.h"
#include "platform/graphics/render_device.h"
#include "platform/window/window.h"
#include "render/render_globals.h"
#include "shell/shell_globals.h"

namespace {
constexpr int8_t kActionNone = -1;
constexpr int8_t kActionNewGame = 0;
constexpr int8_t kActionQuit = 3;

void DrawPicture(ScreenImage& picture) {
    picture.Build();
    picture.Draw();
}

// The menu begins taking input (after a splash, on coming back from Credits or Scores, after a
// game): whatever the mouse gathered while nothing read it (movement, and presses the devices keep
// until read) is dropped, so stray clicks and movement never choose later. A button still down from
// then counts only once it has been let go.
void BeginMenuInput() {
    GlobalMouse.Read();
    MenuPointerTravel = 0;
    MenuButtonHeldOver = GlobalMouse.leftButton ? 1 : 0;
}

// One frame of menu input, taken only while no chosen action waits for its fade and the latest
// fade has passed half opacity.
void MenuInput() {
    if (MenuMusicDue) {
        SoundMainMenu.Play();
        MenuMusicDue = 0;
    }
    // Enables character entry for the window procedure; what was typed on the menu is thrown
    // away, so a name typed early never reaches the high-score entry.
    GlobalKeyboard.Read(kKeyboardCharEntry);
    GlobalKeyboard.TakeTypedChar();
    GlobalMouse.Read();
    if (MenuButtonHeldOver && !GlobalMouse.leftButton) MenuButtonHeldOver = 0;
    const bool chosen = GlobalMouse.leftButton && !MenuButtonHeldOver;

    Menu& menu = GlobalMenu;
    const bool canGoUp = menu.selected > 0;
    const bool canGoDown = menu.selected + 1 < menu.count;
    const float dy = GlobalMouse.dy;
    // Movement towards an end of the list is not gathered, so turning back steps at once.
    if (dy < 0 && canGoUp) MenuPointerTravel += dy;
    if (dy > 0 && canGoDown) MenuPointerTravel += dy;
    if (MenuPointerTravel < -kMenuStepCounts && canGoUp) {
        MenuPointerTravel = 0;
        menu.Select(static_cast<uint8_t>(menu.selected - 1));
        SoundMenuItemChange.Play();
    }
    if (MenuPointerTravel > kMenuStepCounts && menu.selected + 1 < menu.count) {
        MenuPointerTravel = 0;
        menu.Select(static_cast<uint8_t>(menu.selected + 1));
        SoundMenuItemChange.Play();
    }
    if (chosen) {
        SoundMenuItemSelect.Play();
        MenuMusicDue = 1;
        switch (menu.selected) {
            case 0:
                PendingMenuAction = kActionNewGame;
                GlobalScreenFade.Run(FadeOutStart, FadeKeepAlpha);
                break;
            case 1:
                FrontEndScreen = Scores;
                break;
            case 2:
                FrontEndScreen = Credits;
                break;
            case 3:
                PendingMenuAction = kActionQuit;
                GlobalScreenFade.Run(FadeOutStart, FadeKeepAlpha);
                break;
            default:
                break;
        }
    }
}

void Transitions() {
    const ScreenFade& fade = GlobalScreenFade;
    if (fade.FadePhase != FadeIdle || fade.LastFadePhase != FadingOut) return;
    // Each transition that fires starts a fade, so at most one fires in a frame.
    if (FrontEndScreen == FirstLogo) {
        FrontEndScreen = SecondLogo;
        GlobalScreenFade.Run(FadeInStart, 0);
        return;
    }
    if (FrontEndScreen == SecondLogo) {
        FrontEndScreen = MainMenu;
        GlobalScreenFade.Run(FadeInStart, 0);
        return;
    }
    if (PendingMenuAction == kActionNewGame) {
        PendingMenuAction = kActionNone;
        GlobalMenu.Select(1);
        BeginWave(true);
        ResumePlay();
        InPlay = 1;
        return;
    }
    if (PendingMenuAction == kActionQuit) {
        PendingMenuAction = kActionNone;
        GlobalMenu.Select(1);
        PostWindowMessage(MainWindow, kMsgClose, 0, 0);
    }
}
}  // namespace

void FrontEndFrame() {
    RenderDevice* device = GlobalRenderer.device;
    if (device) device->BeginScene();
    ClearScreen();   // the scene's first draw, as in play

    if (FrontEndScreen == FirstLogo) DrawPicture(FirstSplashPicture);
    if (FrontEndScreen == SecondLogo) DrawPicture(SecondSplashPicture);
    const bool menuReads =
        FrontEndScreen == MainMenu && PendingMenuAction == kActionNone && (GlobalScreenFade.FadeHalfway & 1);
    if (menuReads && !MenuTookInput) BeginMenuInput();
    MenuTookInput = menuReads ? 1 : 0;
    if (FrontEndScreen == MainMenu) {
        if (menuReads) MenuInput();
        DrawPicture(TitlePicture);
        GlobalMenu.Layout();
        GlobalMenu.Draw();
    }
    if (FrontEndScreen == Scores) {
        DrawPicture(TitlePicture);
        GlobalHighScoreTable.DrawScreen();
    }
    if (FrontEndScreen == Credits) {
        DrawPicture(TitlePicture);
        CreditsText.Draw();
    }

    GlobalScreenFade.Run(FadeStep, 0);
    if (GlobalScreenFade.FadePhase == FadeIdle && (FrontEndScreen == FirstLogo || FrontEndScreen == SecondLogo)) {
        LogoFrameCount += 1;
    }
    if (LogoFrameCount >= kLogoHoldFrames) {
        LogoFrameCount = 0;
        GlobalScreenFade.Run(FadeOutStart, 0);
    }
    Transitions();

    if (device) device->EndScene();
    ShowFrame();
}
