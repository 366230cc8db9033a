/*
 * Draws numbers from one shared state; from state 1 the first is 41.
 */
#include "math/game_random.h"

namespace {
uint32_t gState = 1;
}

void GameRandom::Seed(uint32_t seed) { gState = seed; }

int GameRandom::Next() {
    gState = gState * 214013u + 2531011u;
    return static_cast<int>((gState >> 16) & 0x7FFFu);
}
