#pragma once
// The player's shots: lasers, plasma shots and the fire cool-down.

// UpdateLasers, UpdatePlasmaShots, then the cool-down rule: the next shot may leave as soon as the
// last one is gone, otherwise a full cool-down after it left.
void UpdatePlayerShots();
// Launches the laser the ship asked for, moves the flying ones and resolves their hits; the power
// meter rises with each alien hit, empties on a miss while super plasma is off, and starts super
// plasma when full.
void UpdateLasers();
// As UpdateLasers for plasma shots; a plasma shot fired after super plasma began that misses ends it.
void UpdatePlasmaShots();
