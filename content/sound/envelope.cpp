/*
 * Computes a gain in two stages: Level follows attack, hold and decay as if the sound never ended,
 * and At fades the level reached at the release.
 */
#include "content/sound/envelope.h"

#include <cmath>

namespace {
double Level(const Envelope& e, double t) {
    if (t < 0.0) return 0.0;
    if (t < e.attack) return t / e.attack;
    t -= e.attack;
    if (t < e.hold) return 1.0;
    t -= e.hold;
    return e.sustain + (1.0 - e.sustain) * std::exp(-t / e.decay);
}
}  // namespace

double Envelope::At(double t) const {
    if (t < release) return Level(*this, t);
    // The fade scales the level frozen at release, so it starts without a jump.
    const double fade = 1.0 - (t - release) / releaseTime;
    return fade <= 0.0 ? 0.0 : Level(*this, release) * fade;
}

Envelope Envelope::Percussive(double attack, double decay) {
    Envelope e;
    e.attack = attack;
    e.decay = decay;
    return e;
}

Envelope Envelope::Held(double attack, double length, double releaseTime) {
    Envelope e;
    e.attack = attack;
    // A hold this long keeps the decay from starting before the release.
    e.hold = 1e9;
    e.release = length;
    e.releaseTime = releaseTime;
    return e;
}
