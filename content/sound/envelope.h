#pragma once
// The loudness of a sound over time: a linear attack to full, an optional hold, then an exponential
// decay towards `sustain`, and after `release` starts a linear fade to silence over `releaseTime`.

struct Envelope {
    double attack = 0.002;      // seconds to full
    double hold = 0.0;          // seconds at full
    double decay = 0.1;         // time constant of the fall from full to sustain, seconds
    double sustain = 0.0;       // level the decay settles at
    double release = 1e9;       // when the release starts, seconds from the start
    double releaseTime = 0.05;  // seconds from the release level to silence

    // Level 0 to 1 at time t (seconds).
    double At(double t) const;

    // A hit: quick attack, exponential fall to silence.
    static Envelope Percussive(double attack, double decay);
    // A held note: attack, full level until `length`, then released over `releaseTime`.
    static Envelope Held(double attack, double length, double releaseTime);
};
