#pragma once
// The pieces of the Data folder generator. Each writes its part of "Data/" below the working
// folder (the game folder) through the game's own data paths and writers, deterministically:
// the same sources always give the same bytes. Each returns false, after saying why on stderr,
// when it cannot write its files.

bool GenerateModels();        // Data/models, Data/Models (capsules), Data/billboards, their textures
bool GeneratePictures();      // splash and title pictures, lives icon, power meter
bool GenerateFonts();         // Data/fonts/font1.bmp, font2.bmp
bool GenerateLensFlares();    // Data/Lens Flares/LensFlare01..04.vlf and their pictures
bool GenerateSounds();        // the sound effects under Data/sound/
bool GenerateWaves();         // data/waves/wave.1 .. wave.49
bool GenerateHighScores();    // Data/HighScore.dat, only when the player has none yet

// Every piece above into "Data/" below the working folder (made when missing); each piece runs
// even when one before it failed. False when any failed.
bool GenerateDataFolder();
