/*
 * Filters a sound one sample per call, carrying two integrator states between calls, so samples
 * must arrive in order and separate sounds need separate filters.
 */
#include "content/sound/state_variable_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/sound/synth_buffer.h"

float StateVariableFilter::Process(float input, double cutoff, double resonance) {
    // The upper bound, 19845 Hz, keeps tan below its pole at half the sample rate.
    cutoff = std::clamp(cutoff, 10.0, 0.45 * kSoundRate);
    const double g = std::tan(std::numbers::pi * cutoff / kSoundRate);
    // The floor of 0.5 limits the damping to 2 and rules out division by zero.
    const double k = 1.0 / std::max(resonance, 0.5);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = input - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    switch (mode_) {
        case FilterMode::LowPass: return static_cast<float>(v2);
        case FilterMode::BandPass: return static_cast<float>(v1);
        case FilterMode::HighPass: return static_cast<float>(input - k * v1 - v2);
    }
    return 0.0f;
}
