#pragma once
// The power-up capsules: the drop roll for a kill, their fall and their catch by the ship.

#include <cstdint>

// Loads the four capsule models, one per kind, and sets the cumulative drop thresholds.
void SetUpCapsules();
// The kind a drop roll r (0 to 999) gives on wave `wave`, or -1 for none: strict comparisons, so
// 0, 5, 50, 95 and everything from 100 up give none, and the warp never comes on the last wave.
int CapsuleKindForRoll(float r, uint32_t wave);
// Rolls for a pending drop, moves the falling capsules and lets the ship catch them. A catch takes
// effect only while the game is running: a game that is ending catches nothing.
void UpdateCapsules();
