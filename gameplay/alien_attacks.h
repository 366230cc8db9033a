#pragma once
// The aliens' attacks: one diver at a time, the formation's fire down its columns, and the flight
// of alien shots with their hits on the rock shields and the ship.

struct Alien;

// Counts down to the next dive and sends the front-most alien of a random column down.
void StartDive();
// Draws the frames to wait before the next formation shot from the wave's interval range (its
// minimum when the maximum is not above it).
void DrawFireInterval();
// Fires from the front-most alien of a random column when the interval has passed and a shot slot
// is free; otherwise tries again next frame.
void FormationFire();
// A diver's frame: down towards the player, across the field towards the ship while firing, and
// out at the side, from where it returns behind the formation.
void UpdateDiver(Alien& alien);
// A returning alien's frame: down to its row from behind, then up to its height.
void UpdateReturning(Alien& alien);
// Fires a shot from `alien` in the first free slot; false when every slot flies.
bool LaunchAlienShot(const Alien& alien);
// Moves the alien shots and resolves their hits.
void UpdateAlienShots();
