/*
 * Does the arithmetic for mixing sounds into one sample vector and finishing them for storage.
 * Order matters when finishing: the high-pass in RemoveDc can move the end samples away from zero
 * and change the peak, so fades and scaling belong after it.
 */
#include "content/sound/synth_buffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void SynthBuffer::Resize(double seconds) {
    if (seconds < 0.0) seconds = 0.0;
    samples_.resize(static_cast<size_t>(std::lround(seconds * kSoundRate)), 0.0f);
}

void SynthBuffer::Mix(const SynthBuffer& other, double atSeconds, float gain) {
    // A negative start counts as zero. One second mixed in at 0.5 s makes a one-second buffer 1.5
    // s long.
    const size_t start = static_cast<size_t>(std::lround(std::max(0.0, atSeconds) * kSoundRate));
    if (start + other.Size() > samples_.size()) samples_.resize(start + other.Size(), 0.0f);
    for (size_t i = 0; i < other.Size(); ++i) samples_[start + i] += gain * other[i];
}

float SynthBuffer::Peak() const {
    float peak = 0.0f;
    for (float s : samples_) peak = std::max(peak, std::fabs(s));
    return peak;
}

float SynthBuffer::Rms() const {
    if (samples_.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : samples_) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / samples_.size()));
}

void SynthBuffer::SetLoudness(float rms, float peakLimit) {
    const float currentRms = Rms(), currentPeak = Peak();
    if (currentRms <= 0.0f || currentPeak <= 0.0f) return;
    // The smaller factor wins. With RMS 0.1 and peak 0.8, a target of 0.2 under a limit of 0.9
    // scales by 1.125 rather than 2.
    const float scale = std::min(rms / currentRms, peakLimit / currentPeak);
    for (float& s : samples_) s *= scale;
}

void SynthBuffer::RemoveDc() {
    // One-pole high-pass at about 20 Hz.
    const double r = 1.0 - 2.0 * std::numbers::pi * 20.0 / kSoundRate;
    double previousIn = 0.0, previousOut = 0.0;
    for (float& s : samples_) {
        const double out = s - previousIn + r * previousOut;
        // The unfiltered sample must be saved before s is overwritten, as the next step needs it.
        previousIn = s;
        previousOut = out;
        s = static_cast<float>(out);
    }
}

void SynthBuffer::FadeEdges(double inSeconds, double outSeconds) {
    const size_t n = samples_.size();
    // Both lengths are capped at the sound's size, so the loops stay in range. A zero length skips
    // its loop and with it the division.
    const size_t in = std::min(n, static_cast<size_t>(inSeconds * kSoundRate));
    const size_t out = std::min(n, static_cast<size_t>(outSeconds * kSoundRate));
    for (size_t i = 0; i < in; ++i) samples_[i] *= static_cast<float>(i) / in;
    for (size_t i = 0; i < out; ++i) samples_[n - 1 - i] *= static_cast<float>(i) / out;
}

void SynthBuffer::Normalize(float peak) {
    const float current = Peak();
    if (current <= 0.0f) return;
    const float scale = peak / current;
    for (float& s : samples_) s *= scale;
}

std::vector<int16_t> SynthBuffer::ToPcm16() const {
    std::vector<int16_t> pcm(samples_.size());
    for (size_t i = 0; i < samples_.size(); ++i) {
        const long value = std::lround(static_cast<double>(samples_[i]) * 32767.0);
        // The lower bound is -32767 rather than -32768, which keeps both polarities symmetric.
        pcm[i] = static_cast<int16_t>(std::clamp(value, -32767L, 32767L));
    }
    return pcm;
}
