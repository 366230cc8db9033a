#pragma once
// The game folder a test runs the program in, and the real program started as a process of its
// own: for the headless driver's tests and for the tests of the SDL program alike.

// Fills the working folder's Data folder from a generated one (`source`): every entry linked,
// except the high-score table, which the game rewrites and is copied. False when `source` cannot
// be read.
bool PrepareGameData(const char* source);

// Writes Data/Setup.vlf: the primary display, the software device, the given mode. False when it
// cannot be written.
bool WriteGameSetup(int windowed, int width, int height);

// Starts the real quorvik program (SDL back ends) at `program` in the working folder, on the X
// display `display`, without sound. Returns its process id, or -1.
int StartRealGame(const char* program, const char* display);
// Waits up to `milliseconds` for the process to end; true with its wait status when it did.
bool WaitForGameExit(int pid, int milliseconds, int* status);
