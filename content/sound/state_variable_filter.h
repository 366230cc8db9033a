#pragma once
// A resonant two-pole filter (trapezoidal state-variable form): stable for any cutoff below half
// the sample rate, and the cutoff may sweep every sample.

enum class FilterMode { LowPass, BandPass, HighPass };

class StateVariableFilter {
public:
    explicit StateVariableFilter(FilterMode mode) : mode_(mode) {}
    // Filters one sample; `cutoff` in Hz, `resonance` 0.5 (none) and up (a peak at the cutoff).
    float Process(float input, double cutoff, double resonance = 0.707);

private:
    FilterMode mode_;
    double ic1_ = 0.0, ic2_ = 0.0;
};
