#pragma once
// The ship shield and the two rock shields.

#include "gameplay/rock_shield.h"

// The shield's life once a capsule asked for it: on for its duration with a scrolling texture,
// the warning sound and the fade to red in its last 60 frames, then a burst.
void UpdateShipShield();
// Both rocks drift inside their boxes, present or not.
void UpdateRockShields();
// A shot struck `rock`: it shrinks, and bursts on its last hit.
void HitRockShield(RockShield& rock);
// Loads and places both rocks and gives them their drift. Seeds the game's random generator (the
// only seeding of the run), so every run of the game draws the same sequence from here on.
void PlaceRockShields();
// Both rocks present again with every hit to take, at full size; positions and drift kept.
void RestoreRockShields();
