/*
 * Holds the audio globals and walks two parallel tables to fill and empty every effect at start-up
 * and shutdown. The slot number is the only tie between an effect and its path, and each effect
 * fetches the global device itself while loading. Release must come before the device's own: the
 * device takes surviving buffers with it, and the effects would be left pointing at them.
 */
#include "audio/sound_globals.h"

SoundDevice GlobalSoundDevice;

SoundEffect SoundFire01, SoundAlienShoot, SoundInvaderDie, SoundShipExplode1, SoundExplode, SoundFlyIn,
    SoundShipRespawn1, SoundBegin, SoundGameOver, SoundMainMenu, SoundMenuItemSelect, SoundMenuItemChange,
    SoundPauseUnpause, SoundAlienDive, SoundHitRockShield, SoundExtraShip, SoundWarp, SoundShieldOn,
    SoundShieldOff, SoundAlienHit, SoundPowerMeterFull, SoundPowerMeterEmpty;

// A list shorter than the count still compiles, with null slots at its end that both loops below
// would dereference.
SoundEffect* const GameSounds[kGameSoundCount] = {
    &SoundFire01,         &SoundAlienShoot,     &SoundInvaderDie,   &SoundShipExplode1,  &SoundExplode,
    &SoundFlyIn,          &SoundShipRespawn1,   &SoundBegin,        &SoundGameOver,      &SoundMainMenu,
    &SoundMenuItemSelect, &SoundMenuItemChange, &SoundPauseUnpause, &SoundAlienDive,     &SoundHitRockShield,
    &SoundExtraShip,      &SoundWarp,           &SoundShieldOn,     &SoundShieldOff,     &SoundAlienHit,
    &SoundPowerMeterFull, &SoundPowerMeterEmpty,
};

// Pairs with GameSounds by slot: slot 5 loads flyin.wav into SoundFlyIn, so a reorder must be made
// in both tables.
const char* const GameSoundPaths[kGameSoundCount] = {
    "Data/sound/Fire01.wav",         "Data/sound/AlienShoot.wav",     "Data/sound/InvaderDie.wav",
    "Data/sound/ShipExplode1.wav",   "Data/sound/Explode.wav",        "Data/sound/flyin.wav",
    "Data/sound/shiprespawn1.wav",   "Data/sound/begin.wav",          "Data/sound/gameover.wav",
    "Data/sound/mainmenu.wav",       "Data/sound/menuitemselect.wav", "Data/sound/menuitemchange.wav",
    "Data/sound/pause_unpause.wav",  "Data/sound/AlienDive.wav",      "Data/sound/hitrockshield.wav",
    "Data/sound/extraship.wav",      "Data/sound/warp.wav",           "Data/sound/shieldon.wav",
    "Data/sound/shieldoff.wav",      "Data/sound/alienhit.wav",       "Data/sound/powermeterfull.wav",
    "Data/sound/powermeterEmpty.wav",
};

void LoadAllSounds() {
    for (int i = 0; i < kGameSoundCount; ++i) {
        GameSounds[i]->Init();
        GameSounds[i]->Load(GameSoundPaths[i]);
    }
}

// The effects themselves are globals and stay usable, so a later LoadAllSounds can fill them
// again.
void ReleaseAllSounds() {
    for (SoundEffect* effect : GameSounds) effect->Release();
}
