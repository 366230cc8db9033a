/*
 * Boils a running game's global state down to one number and one line of text. The raw bytes of
 * the chosen values go in a fixed order into a running 64-bit hash, and the text line prints a few
 * of the same globals beside it. The game is only read, so a call describes the moment it is made.
 * Adding, dropping or reordering a hashed value changes the result, and recorded summaries no
 * longer match.
 */
#include "tests/acceptance/game_summary.h"

#include <cstdio>
#include <cstring>

#include "frontend/frontend_globals.h"
#include "gameplay/alien_wave.h"
#include "gameplay/play_state.h"
#include "shell/shell_globals.h"

namespace {
struct Fnv {
    uint64_t value = 1469598103934665603ull;
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& v) {
        // Takes the object's memory as it is, so T must be a plain value: padding or a pointer
        // could differ between two equal runs.
        Bytes(&v, sizeof v);
    }
    void Position(const ModelInstance& instance) {
        Add(instance.object.position.x);
        Add(instance.object.position.y);
        Add(instance.object.position.z);
    }
};
}  // namespace

uint64_t GameSummary::StateHash() {
    Fnv h;
    h.Add(FrontEndScreen);
    h.Add(InPlay);
    h.Add(PlayMode);
    h.Add(lives);
    h.Add(score);
    h.Add(waveNumber);
    h.Add(powerLevel);
    h.Add(superPlasma);
    h.Add(GlobalScreenFade.FadePhase);
    h.Add(GlobalWave.aliensLeft);
    h.Add(GlobalWave.marchSpeed);
    h.Add(GlobalShip.state);
    h.Position(GlobalShip.instance);
    for (const Alien& alien : Aliens) {
        h.Add(alien.state);
        // An empty slot adds its state alone, so coordinates left over in it cannot make two like
        // games differ.
        if (alien.state != AlienState::Empty) h.Position(alien.instance);
    }
    for (const Shot* pool : {AlienShots, Lasers, PlasmaShots}) {
        for (int i = 0; i < kShotSlots; ++i) {
            h.Add(pool[i].state);
            if (pool[i].state == ShotFlying) h.Position(pool[i].instance);
        }
    }
    for (const Capsule& capsule : Capsules) {
        h.Add(capsule.state);
        if (capsule.state) h.Position(capsule.instance);
    }
    for (const RockShield& rock : RockShields) {
        h.Add(rock.active);
        h.Add(rock.hitsLeft);
    }
    return h.value;
}

std::string GameSummary::Line(int frame) {
    // The longest possible line is 158 characters, so 200 leaves room for the terminator.
    char line[200];
    std::snprintf(line, sizeof line,
                  "frame %d screen %u play %u mode %u wave %u score %u lives %d power %u hash %016llx\n", frame,
                  unsigned(FrontEndScreen), unsigned(InPlay), unsigned(PlayMode), unsigned(waveNumber),
                  unsigned(score), int(lives), unsigned(powerLevel), static_cast<unsigned long long>(StateHash()));
    return line;
}
