#pragma once
// The gameplay's globals: the game-wide play state it shares with the shell and the front end, and
// every object of play, each a fixed pool filled once at start-up and reused by every wave and
// game. The front end starts a game (BeginWave, ResumePlay, InPlay); the window procedure
// turns keys and activation into PlayMode changes; start-up loads and shutdown releases the
// objects (LoadPlayObjects, ReleasePlayObjects); the play frame and its updates write the rest.

#include <cstdint>

#include "gameplay/alien.h"
#include "gameplay/capsule.h"
#include "gameplay/capsule_drop.h"
#include "gameplay/player_ship.h"
#include "gameplay/rock_shield.h"
#include "gameplay/weapon_state.h"
#include "render/billboard.h"
#include "render/camera.h"
#include "render/light.h"
#include "render/model_instance.h"
#include "render/ship_shield.h"
#include "render/shot.h"
#include "scene/lens_flare.h"
#include "scene/particle_system.h"

enum PlayModeValue : uint8_t { Stopped = 1, Running = 2, Paused = 3, Inactive = 5 };

// A message shown for a number of frames (the wave banner, the victory text).
struct TimedMessage {
    uint8_t showing = 0;
    uint32_t counter = 0;
};

constexpr uint32_t kLastWave = 49;

extern uint8_t PlayMode;         // Stopped at program start and in the front end
extern int8_t lives;             // ships in reserve, not counting the one in play
extern uint32_t score;
extern uint32_t waveNumber;      // 1 to 49 during a game
extern uint8_t powerLevel;       // power meter, 0 to 5
extern uint8_t superPlasma;      // the player fires plasma shots
extern TimedMessage WaveBanner;
extern TimedMessage VictoryMessage;

// Play goes on (a game begins, a pause's fade-in ends): Running, or Inactive while the window is in
// the background, so nothing moves until the window comes back (its activation then resumes play).
void ResumePlay();

// The pools, scanned in index order; a slot's state byte says whether it is in use.
constexpr int kAlienSlots = 50;
constexpr int kShotSlots = 16;
constexpr int kExplosionSlots = 16;
constexpr int kRockShields = 2;

extern Alien Aliens[kAlienSlots];
extern Shot AlienShots[kShotSlots];
extern Shot Lasers[kShotSlots];
extern Shot PlasmaShots[kShotSlots];
extern Capsule Capsules[kCapsuleKinds];
extern RockShield RockShields[kRockShields];   // 0 on the left, 1 on the right
// An explosion slot is the billboard and the shard burst of the same index; the billboard's
// `active` alone says whether the slot is free.
extern Billboard ExplosionBillboards[kExplosionSlots];
extern ParticleSystem ExplosionParticles[kExplosionSlots];

extern PlayerShip GlobalShip;
extern ShipShield GlobalShipShield;
extern uint32_t shieldFrames;                  // frames since the ship shield came on
extern ParticleSystem ShieldBreakParticles;    // bursts the shield's model when it expires
extern WeaponState GlobalWeapons;
extern CapsuleDrop GlobalCapsuleDrop;

// Scenery, the eye, the lights and the lens flares of play.
extern ModelInstance Backdrop;
extern ModelInstance Earth;
extern Camera PlayCamera;
extern Light SceneLight;         // directional, always on
extern Light PlayerShotLight;    // white, follows the player's shots
extern Light AlienShotLight;     // green, follows the alien shots
extern LensFlare LaserFlare;
extern LensFlare AlienShotFlare;
extern LensFlare PlasmaFlare;
extern LensFlare EngineFlare;
