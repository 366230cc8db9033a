#pragma once
// The input subsystem's globals: start-up creates them and shutdown releases them; the window
// procedure (un)acquires the mouse and fills the keyboard's typed-character slot; the frames read
// them and take typed characters.

#include "input/gamepad.h"
#include "input/input_system.h"
#include "input/keyboard.h"
#include "input/mouse.h"

extern InputSystem GlobalInputSystem;
extern Mouse GlobalMouse;
extern Keyboard GlobalKeyboard;
extern Gamepad GlobalGamepad;
