#include "content/sound/oscillator.h"

#include <cmath>
#include <numbers>

#include "content/sound/synth_buffer.h"

namespace {
// Correction around a unit step at phase 0, for a phase advancing by dt per sample.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
}  // namespace

float Oscillator::Next(double frequency, double pulseWidth) {
    const double dt = std::fabs(frequency) / kSoundRate;
    double value = 0.0;
    switch (waveform_) {
        case Waveform::Sine:
            value = std::sin(2.0 * std::numbers::pi * phase_);
            break;
        case Waveform::Saw:
            value = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt);
            break;
        case Waveform::Triangle:
            // Its harmonics fall fast enough that the plain shape does not alias audibly.
            value = 1.0 - 4.0 * std::fabs(phase_ - 0.5);
            break;
        case Waveform::Square: {
            double shifted = phase_ + 1.0 - pulseWidth;
            shifted -= std::floor(shifted);
            value = (phase_ < pulseWidth ? 1.0 : -1.0) + PolyBlep(phase_, dt) - PolyBlep(shifted, dt);
            break;
        }
    }
    phase_ += dt;
    phase_ -= std::floor(phase_);
    return static_cast<float>(value);
}
