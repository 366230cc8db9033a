/*
 * Turns each note of a score into its own buffer and adds it to the output at its start time. Play
 * converts beats to seconds and note numbers to Hz; Render builds the voice from fresh
 * oscillators, filter and envelope, so notes share no state and may overlap.
 */
#include "content/sound/note_sequencer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/sound/envelope.h"
#include "content/sound/oscillator.h"
#include "content/sound/state_variable_filter.h"

// Twelve semitones double the frequency: note 81 gives 440 * 2^(12/12) = 880 Hz.
double NoteSequencer::Frequency(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

SynthBuffer NoteSequencer::Render(Instrument instrument, double frequency, double seconds, float velocity) {
    // Time added after the note's length; held voices also use it as release time, so their fade
    // ends with the buffer.
    const double tail = instrument == Instrument::Bell ? 0.6 : instrument == Instrument::Pad ? 0.3 : 0.08;
    SynthBuffer out(seconds + tail);
    const double dt = 1.0 / kSoundRate;
    switch (instrument) {
        case Instrument::Lead: {
            Oscillator pulse(Waveform::Square), sub(Waveform::Triangle);
            StateVariableFilter filter(FilterMode::LowPass);
            const Envelope env = Envelope::Held(0.004, seconds, tail);
            for (size_t i = 0; i < out.Size(); ++i) {
                const double t = i * dt;
                // The vibrato swings 0.4 % either way and grows in over the first quarter second,
                // so the note starts on pitch.
                const double vibrato = 1.0 + 0.004 * std::sin(2.0 * std::numbers::pi * 5.5 * t) * std::min(1.0, t * 4);
                const double f = frequency * vibrato;
                const double raw = 0.7 * pulse.Next(f, 0.35) + 0.3 * sub.Next(f);
                // Falls from 6.5 towards 1.5 times the note's frequency; tying it to the pitch
                // keeps low and high notes similarly bright.
                const double cutoff = frequency * (1.5 + 5.0 * std::exp(-t / 0.12));
                out[i] = static_cast<float>(filter.Process(static_cast<float>(raw), cutoff, 0.9) * env.At(t));
            }
            break;
        }
        case Instrument::Bass: {
            Oscillator body(Waveform::Triangle), click(Waveform::Sine);
            Envelope env = Envelope::Held(0.01, seconds, tail);
            // Held's long hold would block the decay; without it the level sinks towards 0.6 until
            // the release.
            env.hold = 0.0;
            env.decay = 0.4;
            env.sustain = 0.6;
            for (size_t i = 0; i < out.Size(); ++i) {
                const double t = i * dt;
                const double raw = body.Next(frequency) + 0.3 * click.Next(frequency * 2) * std::exp(-t / 0.03);
                out[i] = static_cast<float>(raw * env.At(t));
            }
            break;
        }
        case Instrument::Bell: {
            Oscillator carrier(Waveform::Sine), modulator(Waveform::Sine);
            // No release is set, so the decay runs on through the tail; a 1 s note gets a time
            // constant of 0.75 s.
            const Envelope env = Envelope::Percussive(0.002, 0.25 + seconds * 0.5);
            for (size_t i = 0; i < out.Size(); ++i) {
                const double t = i * dt;
                const double index = 2.5 * std::exp(-t / 0.15);
                const double mod = modulator.Next(frequency * 3.5) * index;
                // The modulator moves the carrier's frequency by at most 5 % (0.02 * 2.5), less as
                // the index dies away.
                out[i] = static_cast<float>(carrier.Next(frequency * (1.0 + 0.02 * mod)) * env.At(t));
            }
            break;
        }
        case Instrument::Pad: {
            // The offset start phase and the 0.3 % detuning either way make the saws beat, about
            // 2.6 times a second at 440 Hz.
            Oscillator a(Waveform::Saw), b(Waveform::Saw, 0.37);
            StateVariableFilter filter(FilterMode::LowPass);
            const Envelope env = Envelope::Held(0.12, seconds, tail);
            for (size_t i = 0; i < out.Size(); ++i) {
                const double t = i * dt;
                const double raw = 0.5 * a.Next(frequency * 0.997) + 0.5 * b.Next(frequency * 1.003);
                out[i] = static_cast<float>(filter.Process(static_cast<float>(raw), frequency * 3.0, 0.7) * env.At(t));
            }
            break;
        }
    }
    // Applied after the filter and envelope, so velocity changes the loudness but not the tone.
    for (size_t i = 0; i < out.Size(); ++i) out[i] *= velocity;
    return out;
}

void NoteSequencer::Play(const Note* notes, int count, double beatsPerMinute, SynthBuffer& out) {
    const double secondsPerBeat = 60.0 / beatsPerMinute;
    for (int n = 0; n < count; ++n) {
        const Note& note = notes[n];
        const SynthBuffer voice =
            Render(note.instrument, Frequency(note.midiNote), note.beats * secondsPerBeat, note.velocity);
        out.Mix(voice, note.beat * secondsPerBeat, 1.0f);
    }
}
