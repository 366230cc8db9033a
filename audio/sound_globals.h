#pragma once
// The audio subsystem's globals: written only by start-up and shutdown; play only calls Play.

#include "audio/sound_device.h"
#include "audio/sound_effect.h"

extern SoundDevice GlobalSoundDevice;

// The game's sound effects, named after their files under "Data/sound/", in loading order.
extern SoundEffect SoundFire01;            // Fire01.wav
extern SoundEffect SoundAlienShoot;        // AlienShoot.wav
extern SoundEffect SoundInvaderDie;        // InvaderDie.wav
extern SoundEffect SoundShipExplode1;      // ShipExplode1.wav
extern SoundEffect SoundExplode;           // Explode.wav
extern SoundEffect SoundFlyIn;             // flyin.wav
extern SoundEffect SoundShipRespawn1;      // shiprespawn1.wav
extern SoundEffect SoundBegin;             // begin.wav
extern SoundEffect SoundGameOver;          // gameover.wav
extern SoundEffect SoundMainMenu;          // mainmenu.wav
extern SoundEffect SoundMenuItemSelect;    // menuitemselect.wav
extern SoundEffect SoundMenuItemChange;    // menuitemchange.wav
extern SoundEffect SoundPauseUnpause;      // pause_unpause.wav
extern SoundEffect SoundAlienDive;         // AlienDive.wav
extern SoundEffect SoundHitRockShield;     // hitrockshield.wav
extern SoundEffect SoundExtraShip;         // extraship.wav
extern SoundEffect SoundWarp;              // warp.wav
extern SoundEffect SoundShieldOn;          // shieldon.wav
extern SoundEffect SoundShieldOff;         // shieldoff.wav
extern SoundEffect SoundAlienHit;          // alienhit.wav
extern SoundEffect SoundPowerMeterFull;    // powermeterfull.wav
extern SoundEffect SoundPowerMeterEmpty;   // powermeterEmpty.wav

constexpr int kGameSoundCount = 22;
// The effects above and their data paths, in loading (and release) order.
extern SoundEffect* const GameSounds[kGameSoundCount];
extern const char* const GameSoundPaths[kGameSoundCount];

// Init and Load of every effect in table order; each missing or damaged file leaves its effect
// silent, and without a sound device all of them stay silent. Needs GlobalSoundDevice created.
void LoadAllSounds();
// Release of every effect in table order; harmless when nothing was loaded, and when repeated.
void ReleaseAllSounds();
