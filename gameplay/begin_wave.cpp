/*
 * Sets the play state for a new game or the next wave, then fills the alien slots from the loaded
 * grid. BeginWave looks at the old wave's aliensLeft and at the plasma pool before it replaces
 * either. It then loads the wave file, derives the speed step from it and only after that calls
 * PlaceAliens, which needs the new grid and origin. The fade-in is started last.
 */
#include "gameplay/begin_wave.h"

#include "gameplay/alien_attacks.h"
#include "gameplay/alien_wave.h"
#include "gameplay/explosions.h"
#include "gameplay/play_state.h"
#include "gameplay/shields.h"
#include "gameplay/wave_file.h"
#include "math/game_random.h"
#include "shell/shell_globals.h"

namespace {
void ResetShots(Shot (&pool)[kShotSlots]) {
    for (Shot& shot : pool) shot.Reset();
}

bool PlasmaInFlight() {
    for (const Shot& shot : PlasmaShots) {
        if (shot.state == ShotFlying) return true;
    }
    return false;
}
}  // namespace

void PlaceAliens() {
    AlienWave& wave = GlobalWave;
    for (Alien& alien : Aliens) alien.state = AlienState::Empty;

    // Indexed by cell value less one, as AlienKinds is: a cell of 3 uses entry 2. The null test
    // keeps a kind that fills many cells to a single hold.
    Model* held[kAlienKindCount] = {};
    for (int column = 0; column < AlienWave::kColumns; ++column) {
        for (int row = 0; row < AlienWave::kRows; ++row) {
            const uint32_t cell = wave.grid[column][row];
            if (FindAlienKind(cell) && !held[cell - 1]) held[cell - 1] = UseModel(AlienKinds[cell - 1].modelPath);
        }
    }

    int next = 0;
    for (int row = 0; row < AlienWave::kRows; ++row) {
        for (int column = 0; column < AlienWave::kColumns; ++column) {
            const AlienKind* kind = FindAlienKind(wave.grid[column][row]);
            if (!kind || next >= kAlienSlots) continue;
            Aliens[next].Place(*kind, row, column, wave.origin, GameRandom::Next() % 50);
            ++next;
        }
    }
    for (Model*& model : held) LeaveModel(model);

    wave.marchSpeed = 0.0f;
    wave.flyInSoundCount = 0;
    wave.arrivedCount = 0;
    wave.phase = AliensArriving;
    wave.diverActive = 0;
    // Stands only while the aliens fly in: FormWave puts 30 in its place.
    wave.diveTimer = 1000;
}

void BeginWave(bool newGame) {
    WaveBanner.showing = 1;
    WaveBanner.counter = 0;
    if (newGame) {
        lives = 2;
        score = 0;
        waveNumber = 0;
        powerLevel = 0;
        superPlasma = 0;
        // An alien a laser killed in the last game's closing frames leaves no capsule to this one.
        GlobalCapsuleDrop.requested = 0;
    }
    // Has to come before the wave is loaded and the shots are reset. Plasma still in flight when a
    // cleared wave ends costs the power level and super plasma; a warp taken with aliens left
    // keeps both.
    if (GlobalWave.aliensLeft == 0 && PlasmaInFlight()) {
        powerLevel = 0;
        superPlasma = 0;
    }
    waveNumber += 1;

    PlayerShip& ship = GlobalShip;
    ship.instance.object.SetPosition(0.0f, 0.0f, 0.0f);
    ship.instance.object.SetRotation(0.0f, 0.0f, 0.0f);
    // Lasts until FormWave sets Playing; until then UpdateCapsules lets the ship catch nothing.
    ship.state = ShipState::WaveIntro;
    ship.blinking = 0;
    ship.hidden = 0;
    ship.blinkFrames = 0;
    ship.instance.Update();

    GlobalShipShield.state = ShieldOff;
    ShieldBreakParticles.active = 0;
    for (Capsule& capsule : Capsules) capsule.state = CapsuleInactive;

    ResetShots(AlienShots);
    ResetShots(Lasers);
    ResetShots(PlasmaShots);

    RestoreRockShields();

    AlienWave& wave = GlobalWave;
    // waveNumber has been raised already, so a new game loads wave 1.
    LoadWaveFile(waveNumber);
    // A wave with no alien has no step to take: it counts as cleared once it has formed.
    wave.speedStep = wave.alienCount ? (wave.topSpeed - wave.baseSpeed) / static_cast<float>(wave.alienCount) : 0.0f;

    PlaceAliens();
    wave.alienFireCounter = 0;
    DrawFireInterval();

    StopExplosions();
    ship.pendingHit = 0;

    PlayerShotLight.Disable();
    AlienShotLight.Disable();

    VictoryMessage.showing = 0;
    VictoryMessage.counter = 0;

    GlobalScreenFade.Run(FadeInStart, 0);
}
