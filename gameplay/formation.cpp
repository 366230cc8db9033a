/*
 * Runs the aliens' part of a frame: each alien's state picks its movement, while GlobalWave holds
 * what they share, such as direction, speed and pulse. In a formed wave the edge test, the speed,
 * the dive and the fire come before the loop over the aliens, so a kill inside the loop changes
 * the speed only from the next frame. A hit is resolved just before the alien's movement, and an
 * alien restored to its previous state still moves in that frame. FormWave leads from the fly-in
 * into the march, and EndWave out of it through a fade.
 */
#include "gameplay/formation.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_globals.h"
#include "gameplay/alien_attacks.h"
#include "gameplay/alien_wave.h"
#include "gameplay/explosions.h"
#include "gameplay/play_state.h"
#include "shell/shell_globals.h"

namespace {
constexpr float kEdge = 55.0f;
constexpr float kPulseMax = 1.2f;
constexpr float kPulseMin = 1.0f;

bool NoFadeRunning() { return GlobalScreenFade.FadePhase == FadeIdle; }

// The wave is over: the victory after the last wave, otherwise the fade-out that leads the play
// frame to the next wave.
void EndWave() {
    if (waveNumber >= kLastWave) {
        VictoryMessage.showing = 1;
        VictoryMessage.counter = 0;
        GlobalScreenFade.Run(FadeOutStart, 0);
        // In this mode Transitions starts no further wave; it closes the game once the fade-out is
        // done and the victory message has gone.
        PlayMode = Stopped;
    } else {
        GlobalScreenFade.Run(FadeOutStart, 0);
    }
}

// An alien away on a dive is tested by its home, so the place it left still turns the formation.
// An x of 0 marks a slot that takes no part; an alien really at 0 is far from both edges, so
// skipping it changes nothing. The direction is set, not flipped, so an alien still past the edge
// in the next frame does not turn the march back.
void EdgeTest(AlienWave& wave) {
    for (const Alien& alien : Aliens) {
        float x = 0.0f;
        if (alien.state == AlienState::InFormation) {
            x = alien.instance.object.position.x;
        } else if (alien.state == AlienState::Diving || alien.state == AlienState::Returning) {
            x = alien.home.x;
        }
        if (x == 0.0f) continue;
        if (x <= -kEdge) {
            wave.marchDirection.x = 1.0f;
            return;
        }
        if (x >= kEdge) {
            wave.marchDirection.x = -1.0f;
            return;
        }
    }
}

// Stretches x while y narrows by the same amount, and the reverse. The limits are tested before
// the step, so a scale may pass them by one step: 1.19 can grow to about 1.229 and turns in the
// next frame. The flag is shared, so one alien at a limit also turns those after it in the loop.
void Pulse(AlienWave& wave, Alien& alien, float grow, float shrink) {
    Vector3& scale = alien.instance.object.axisScale;
    if (scale.x >= kPulseMax) {
        wave.pulseShrinking = 1;
    } else if (scale.x <= kPulseMin) {
        wave.pulseShrinking = 0;
    }
    if (wave.pulseShrinking) {
        scale.x -= shrink;
        scale.y += shrink;
    } else {
        scale.x += grow;
        scale.y -= grow;
    }
}

// Takes one strike per frame. With hitsLeft 3 and extraHits 1, the first frame leaves 2 and the
// alien stays in Hit; the second leaves 1 and gives it back its previous state.
void ResolveHit(AlienWave& wave, Alien& alien) {
    if (alien.hitsLeft > 0) alien.hitsLeft -= 1;
    if (alien.hitsLeft > 0) {
        SoundAlienHit.Play();
        if (alien.extraHits > 0) {
            alien.extraHits -= 1;   // the next strike is resolved in the next frame
        } else {
            alien.state = alien.previousState;
        }
        return;
    }
    const Vector3& p = alien.instance.object.position;
    GlobalCapsuleDrop.requested = 1;
    GlobalCapsuleDrop.position = p;
    SoundInvaderDie.Play();
    // The state is Hit by now, so only previousState can tell that this was the diver.
    if (alien.previousState == AlienState::Diving || alien.previousState == AlienState::Returning) {
        wave.diverActive = 0;
    }
    score += alien.scoreValue;
    alien.state = AlienState::Empty;
    alien.extraHits = 0;
    if (wave.aliensLeft > 0) wave.aliensLeft -= 1;
    if (wave.aliensLeft == 0 && NoFadeRunning()) EndWave();
    SpawnExplosion(alien.instance.model, p.x, p.y, p.z);
}

void MarchInFormation(const AlienWave& wave, Alien& alien) {
    Vector3& p = alien.instance.object.position;
    p.x += wave.marchDirection.x * wave.marchSpeed;
    p.y += wave.marchDirection.y * wave.marchSpeed;
    p.z += wave.marchDirection.z * wave.marchSpeed;
    // Last frame's bob is taken off and the new one added, so the height swings half a unit either
    // way without drifting. The phase step reaches its cap at a march speed of about 0.227.
    p.y -= std::sin(alien.bobPhase) / 2.0f;
    alien.bobPhase += std::min(2.0f * wave.marchSpeed, 0.454545f);
    p.y += std::sin(alien.bobPhase) / 2.0f;
    alien.instance.Update();
}

void FormWave(AlienWave& wave) {
    SoundBegin.Play();
    wave.phase = Formed;
    GlobalShip.state = ShipState::Playing;
    wave.diveTimer = 30;
}

void FlyIn(AlienWave& wave, Alien& alien) {
    Vector3& p = alien.instance.object.position;
    p.z -= 2.5f;
    // Each arriving alien with a near enough home adds one per frame. With 40 aliens left, the
    // twentieth count plays the sound, and setting the count to 40 then closes this test for the
    // rest of the wave's fly-in.
    if (alien.home.z <= 110.0f && wave.flyInSoundCount != wave.aliensLeft) {
        wave.flyInSoundCount += 1;
        if (wave.flyInSoundCount == wave.aliensLeft / 2) {
            SoundFlyIn.Play();
            wave.flyInSoundCount = wave.aliensLeft;
        }
    }
    if (p.z <= alien.home.z) {
        p.z = alien.home.z;
        alien.state = AlienState::InFormation;
        wave.arrivedCount += 1;
    }
    if (wave.arrivedCount == wave.aliensLeft && wave.phase == AliensArriving) FormWave(wave);
    alien.instance.Update();
}
}  // namespace

float MarchSpeed(unsigned aliensLeft) {
    const AlienWave& wave = GlobalWave;
    // With baseSpeed 0.2, topSpeed 1.0 and 40 aliens the step is 0.02: 10 left gives 0.8, and the
    // last alien marches at 0.98. The subtraction is unsigned, so aliensLeft must not exceed
    // alienCount.
    return wave.baseSpeed + static_cast<float>(wave.alienCount - aliensLeft) * wave.speedStep;
}

void UpdateAliens() {
    AlienWave& wave = GlobalWave;
    float grow = 0.0f, shrink = 0.0f;
    // Read once, so a wave that forms during the loop below starts to pulse only in the next
    // frame.
    const bool formed = wave.phase != AliensArriving;
    if (formed) {
        EdgeTest(wave);
        wave.marchSpeed = MarchSpeed(wave.aliensLeft);
        StartDive();
        FormationFire();
        // Both caps are reached at a march speed of about 0.387; below it the shrinking runs 1.25
        // times as fast as the growing.
        grow = std::min(wave.marchSpeed / 10.0f, 0.038727f);
        shrink = std::min(wave.marchSpeed / 8.0f, 0.048409f);
    }
    for (Alien& alien : Aliens) {
        if (formed) Pulse(wave, alien, grow, shrink);
        if (alien.state == AlienState::Hit) ResolveHit(wave, alien);
        switch (alien.state) {
            // During the fly-in marchSpeed is still 0 from PlaceAliens, so aliens already in their
            // places stand still, without a bob.
            case AlienState::InFormation:
                MarchInFormation(wave, alien);
                break;
            case AlienState::Diving:
                UpdateDiver(alien);
                break;
            case AlienState::Returning:
                UpdateReturning(alien);
                break;
            case AlienState::Arriving:
                FlyIn(wave, alien);
                break;
            default:
                break;
        }
    }
    // A wave with no alien has nothing to fly in: it forms at once.
    if (wave.phase == AliensArriving && wave.arrivedCount >= wave.aliensLeft) FormWave(wave);
    // The end of a wave is looked for every frame, not only at the last kill: a kill while a fade
    // was running (the wave's own fade-in, or a pause's) would otherwise leave an empty field for
    // ever, and on the last wave lose the victory.
    const bool lastFadeOut = GlobalScreenFade.LastFadePhase == FadingOut;
    if (PlayMode == Running && wave.phase == Formed && wave.aliensLeft == 0 && NoFadeRunning() && !lastFadeOut) EndWave();
}
