#pragma once
// The game program's life: start-up, the main loop and shutdown. main() (shell/main.cpp) only
// installs the interrupt handler and calls GameMain; tests call GameMain through the headless
// platform.

#include <csignal>

#include "platform/window/window_class.h"

// Set from a signal handler (Ctrl+C or a termination request in the terminal): the main loop then
// closes the window as its close box would, so the game shuts down and saves as on "Quit".
extern volatile std::sig_atomic_t InterruptRequested;

// Runs the game. Returns the wParam of the last message the main loop took from the queue, or 0
// when start-up failed before the loop ran.
int GameMain(InstanceHandle instance);
