/*
 * Defines the one shared instance of each input object for the program.
 */
#include "input/input_globals.h"

InputSystem GlobalInputSystem;
Mouse GlobalMouse;
Keyboard GlobalKeyboard;
Gamepad GlobalGamepad;
