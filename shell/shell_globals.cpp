/*
 * Defines the shell's shared state as it stands before start-up; MouseAcquired's 1 holds only
 * until StartDevices stores the real result.
 */
#include "shell/shell_globals.h"

int32_t QuitRequested = 0;
uint8_t StartupComplete = 0;
uint8_t InPlay = 0;
WindowHandle MainWindow = nullptr;
InstanceHandle MainInstance = nullptr;
int32_t MouseAcquired = 1;
uint8_t WindowInactive = 0;
FrameTimer GlobalFrameTimer;
ScreenFade GlobalScreenFade;

ScreenImage FirstSplashPicture;
ScreenImage SecondSplashPicture;
ScreenImage TitlePicture;
ScreenImage ExtraShipIcon;
ScreenImage PowerMeterPictures[kPowerMeterLevels];
