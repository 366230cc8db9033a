#pragma once
// Filling and emptying every object of play, in the game's fixed order.

// The camera, the ship and its shield, the shield-break burst, the capsules, the three shot pools,
// the explosions with the spark sprite and their bursts, the rock shields (whose placement seeds
// the random generator), the empty wave, the scenery, the three lights and the four lens flares.
// Needs the renderer and the scene services. Starts the play clock.
void LoadPlayObjects();
// The explosions, aliens, rock shields, ship, shield, shield-break burst, capsules, shots, Earth,
// backdrop and lens flares, in that order. Harmless when nothing was loaded and when repeated.
void ReleasePlayObjects();
