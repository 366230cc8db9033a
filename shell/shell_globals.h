#pragma once
// The game shell's globals. The entry point writes QuitRequested, StartupComplete and MainWindow;
// the window procedure writes QuitRequested, MouseAcquired and WindowInactive; the front end and the play frame
// write InPlay; start-up loads the pictures; every frame steps GlobalScreenFade.

#include <cstdint>

#include "platform/window/window_class.h"
#include "platform/window/window_handle.h"
#include "render/screen_image.h"
#include "shell/frame_timer.h"
#include "shell/screen_fade.h"

extern int32_t QuitRequested;     // the main loop ends when non-zero
extern uint8_t StartupComplete;   // start-up finished: only then is the high-score table saved
extern uint8_t InPlay;            // the main loop runs the play frame, else the front-end frame
extern WindowHandle MainWindow;   // the game window; nullptr until created
extern InstanceHandle MainInstance;
extern int32_t MouseAcquired;     // 1 while the window procedure holds the mouse acquired
extern uint8_t WindowInactive;    // 1 from the window's deactivation until its next activation
extern FrameTimer GlobalFrameTimer;
extern ScreenFade GlobalScreenFade;

// The screen pictures start-up loads.
extern ScreenImage FirstSplashPicture;   // "Data\Textures\Halvenor.bmp"
extern ScreenImage SecondSplashPicture;  // "Data\Textures\Tesselkin.bmp"
extern ScreenImage TitlePicture;         // "Data\Textures\TitleScreen.bmp"
extern ScreenImage ExtraShipIcon;        // "Data\Textures\ExtraShip.bmp": one per ship in reserve
constexpr int kPowerMeterLevels = 6;
extern ScreenImage PowerMeterPictures[kPowerMeterLevels];  // rows of "Data\Textures\PowerUp.bmp"
