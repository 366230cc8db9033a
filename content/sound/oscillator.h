#pragma once
// A band-limited oscillator: the frequency may change every sample (sweeps, vibrato), and the
// steps of the square and saw waves are smoothed (polyBLEP) so high notes do not alias into a
// harsh buzz.

enum class Waveform { Sine, Triangle, Square, Saw };

class Oscillator {
public:
    explicit Oscillator(Waveform waveform, double startPhase = 0.0) : waveform_(waveform), phase_(startPhase) {}
    // The next sample, -1 to 1, at `frequency` Hz; `pulseWidth` (0 to 1) shapes the square wave.
    float Next(double frequency, double pulseWidth = 0.5);

private:
    Waveform waveform_;
    double phase_;  // 0 to 1
};
