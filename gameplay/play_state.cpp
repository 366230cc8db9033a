/*
 * Gives the gameplay globals their storage and program-start values, with play Stopped and the
 * counters at zero; ResumePlay picks the mode play continues in from WindowInactive.
 */
#include "gameplay/play_state.h"

#include "shell/shell_globals.h"

uint8_t PlayMode = Stopped;
// Signed because UpdateShip takes one off before it tests for a loss: with 0 in reserve, the next
// lost ship gives -1.
int8_t lives = 0;
uint32_t score = 0;
uint32_t waveNumber = 0;
uint8_t powerLevel = 0;
uint8_t superPlasma = 0;
TimedMessage WaveBanner;
TimedMessage VictoryMessage;

void ResumePlay() { PlayMode = WindowInactive ? Inactive : Running; }

Alien Aliens[kAlienSlots];
Shot AlienShots[kShotSlots];
Shot Lasers[kShotSlots];
Shot PlasmaShots[kShotSlots];
Capsule Capsules[kCapsuleKinds];
RockShield RockShields[kRockShields];
Billboard ExplosionBillboards[kExplosionSlots];
ParticleSystem ExplosionParticles[kExplosionSlots];

PlayerShip GlobalShip;
ShipShield GlobalShipShield;
uint32_t shieldFrames = 0;
ParticleSystem ShieldBreakParticles;
WeaponState GlobalWeapons;
CapsuleDrop GlobalCapsuleDrop;

ModelInstance Backdrop;
ModelInstance Earth;
Camera PlayCamera;
Light SceneLight;
Light PlayerShotLight;
Light AlienShotLight;
LensFlare LaserFlare;
LensFlare AlienShotFlare;
LensFlare PlasmaFlare;
LensFlare EngineFlare;
