#pragma once
// The play frame: run by the main loop once per granted frame while a game is in play (InPlay).

// One frame of play: logic (unless paused or inactive), drawing, the fade and the transitions
// between waves and back to the front end.
void PlayFrame();

// Starts a new game (newGame: score, lives and wave reset) or the next wave, with a fade-in.
void BeginWave(bool newGame);
