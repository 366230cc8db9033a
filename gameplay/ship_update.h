#pragma once
// The player's ship each frame.

// Explodes a ship an alien shot struck, steers and fires a playing ship by `moveX` (the mouse's
// movement already divided by 3) and `fireHeld`, rebuilds a destroyed ship out of sight, recentres
// it and flies it back in (or ends the game when no ship is left), and runs the respawn blink.
void UpdateShip(float moveX, bool fireHeld);
