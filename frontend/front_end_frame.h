#pragma once
// The front end's frame: the splash pictures, the rolling main menu over the title picture, the
// high-score table and the credits. Run by the main loop once per granted frame while no game is
// in play. The menu is worked with the mouse (and the keys and pad buttons that stand in for it:
// input/stand_in_controls.h); Escape (through the window procedure) leaves the scores and credits
// screens.

#include <cstdint>

#include "input/stand_in_controls.h"  // kMenuStepCounts
// Frames a splash picture is held once its fade-in has ended.
constexpr uint8_t kLogoHoldFrames = 120;

void FrontEndFrame();
