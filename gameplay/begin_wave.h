#pragma once
// The start of a game and of each wave. BeginWave itself is declared in play_frame.h, where the
// front end finds it.

#include "gameplay/play_frame.h"

// Fills the alien slots from GlobalWave's grid, row by row from the farthest, each alien waiting
// beyond its row to fly in. Every kind the new formation uses is held while the slots change
// hands, so a kind that stays in the formation is never freed and built again.
void PlaceAliens();
