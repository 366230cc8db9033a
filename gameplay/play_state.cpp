#include "gameplay/play_state.h"

uint8_t PlayMode = Stopped;
int8_t lives = 0;
uint32_t score = 0;
uint32_t waveNumber = 0;
uint8_t powerLevel = 0;
uint8_t superPlasma = 0;
TimedMessage WaveBanner;
TimedMessage VictoryMessage;
