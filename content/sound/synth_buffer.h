#pragma once
// A mono sound being built, as floating-point samples at kSoundRate; the synthesized effects are
// drawn into one, then finished (DC removed, edges faded, peak set) and stored as 16-bit PCM.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kSoundRate = 44100;

class SynthBuffer {
public:
    SynthBuffer() = default;
    explicit SynthBuffer(double seconds) { Resize(seconds); }

    // Silence of the given length; earlier samples are kept, later ones dropped.
    void Resize(double seconds);
    size_t Size() const { return samples_.size(); }
    double Seconds() const { return static_cast<double>(samples_.size()) / kSoundRate; }
    float& operator[](size_t i) { return samples_[i]; }
    float operator[](size_t i) const { return samples_[i]; }
    const float* Data() const { return samples_.data(); }

    // Adds `other` × gain starting at `atSeconds`, growing this buffer when it reaches past the end.
    void Mix(const SynthBuffer& other, double atSeconds, float gain);
    // Largest magnitude of any sample.
    float Peak() const;
    // Root-mean-square level, 0 to 1 of full scale: how loud the sound is heard.
    float Rms() const;
    // Removes the steady offset and rumble below about 20 Hz, which would only waste headroom.
    void RemoveDc();
    // Linear fades over the first and last stretches, so the sound starts and stops without a click.
    void FadeEdges(double inSeconds, double outSeconds);
    // Scales the whole sound so that its peak is `peak` (0 to 1 of full scale); silence stays silent.
    void Normalize(float peak);
    // Scales the whole sound towards the loudness `rms`, but never past the peak `peakLimit`.
    void SetLoudness(float rms, float peakLimit);
    // Rounded 16-bit samples; values beyond full scale are held at it.
    std::vector<int16_t> ToPcm16() const;

private:
    std::vector<float> samples_;
};
