#pragma once
// The game-wide play state the gameplay shares with the shell and the front end. The front end
// starts a game (BeginWave, PlayMode Running, InPlay), the window procedure turns keys and
// activation into PlayMode changes, and the play frame and its updates write the rest.

#include <cstdint>

enum PlayModeValue : uint8_t { Stopped = 1, Running = 2, Paused = 3, Inactive = 5 };

// A message shown for a number of frames (the wave banner, the victory text).
struct TimedMessage {
    uint8_t showing = 0;
    uint32_t counter = 0;
};

extern uint8_t PlayMode;         // Stopped at program start and in the front end
extern int8_t lives;             // ships in reserve, not counting the one in play
extern uint32_t score;
extern uint32_t waveNumber;      // 1 to 49 during a game
extern uint8_t powerLevel;       // power meter, 0 to 5
extern uint8_t superPlasma;      // the player fires plasma shots
extern TimedMessage WaveBanner;
extern TimedMessage VictoryMessage;
