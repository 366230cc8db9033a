#pragma once
// Plays a short score into a SynthBuffer: the jingles of the menu, the wave start and the end of
// a game. Notes are placed in beats at a tempo and played by one of a few small instruments.

#include "content/sound/synth_buffer.h"

enum class Instrument {
    Lead,  // bright pulse wave through a closing low-pass, a touch of vibrato
    Bass,  // round triangle with a soft attack
    Bell,  // two-operator FM, a glassy decaying chime
    Pad,   // two detuned saws, slow attack, dark
};

struct Note {
    double beat;     // start, in beats from the beginning
    double beats;    // length, in beats
    int midiNote;    // 69 = A4 = 440 Hz
    Instrument instrument;
    float velocity;  // 0 to 1
};

class NoteSequencer {
public:
    // Adds the notes, at `beatsPerMinute`, into `out` (which grows to hold the last note's tail).
    static void Play(const Note* notes, int count, double beatsPerMinute, SynthBuffer& out);
    // The frequency of a MIDI note number, in Hz.
    static double Frequency(double midiNote);
    // One note of an instrument, `seconds` long before its release tail.
    static SynthBuffer Render(Instrument instrument, double frequency, double seconds, float velocity);
};
