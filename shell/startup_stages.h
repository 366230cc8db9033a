#pragma once
// The game's start-up stages and its one release stage. Every object they fill is a global with
// program lifetime; the stages only fill and empty them, in a fixed order.

// Input devices, sound device, scene services and the fade quad. Runs whether or not the renderer
// could be created; no result is examined (a missing device leaves its object empty and harmless).
void StartDevices();

// Sounds, scene objects and pictures, fonts, the menu, the shell's text boxes and the high-score
// table. Runs only after a successful renderer set-up. A missing file leaves its object empty.
void LoadEverything();

// Loads every scene object and picture of the game from its data file and places it.
void LoadAssets();

// Releases everything the stages made, renderer last. Harmless when nothing was loaded and when
// run again.
void ReleaseEverything();
