#include "content/sound/sound_recipes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "content/sound/envelope.h"
#include "content/sound/noise_source.h"
#include "content/sound/note_sequencer.h"
#include "content/sound/oscillator.h"
#include "content/sound/spoken_line.h"
#include "content/sound/state_variable_filter.h"
#include "content/sound/wav_file_writer.h"
#include "platform/files/data_path.h"

namespace {
constexpr double kDt = 1.0 / kSoundRate;
constexpr double kTau = 2.0 * std::numbers::pi;

// `seconds` of sound from a function of the time in seconds.
template <class F>
SynthBuffer Draw(double seconds, F sample) {
    SynthBuffer out(seconds);
    for (size_t i = 0; i < out.Size(); ++i) out[i] = static_cast<float>(sample(i * kDt));
    return out;
}

// Exponential glide from `from` to `to` Hz over `duration` seconds, then held.
double Glide(double from, double to, double t, double duration) {
    return from * std::pow(to / from, std::min(t / duration, 1.0));
}

// ---- weapons and hits ---------------------------------------------------------------------------

// The player's laser: a bright falling "pew". Restarted up to every 7 frames under super plasma,
// so it is short and its energy is in the first tenth of a second.
SynthBuffer Fire01(const char*) {
    Oscillator a(Waveform::Square), b(Waveform::Saw, 0.3);
    StateVariableFilter filter(FilterMode::LowPass);
    NoiseSource noise(11);
    const Envelope env = Envelope::Percussive(0.001, 0.055);
    return Draw(0.2, [&](double t) {
        const double f = Glide(1900.0, 240.0, t, 0.16);
        const double tone = 0.6 * a.Next(f, 0.3) + 0.4 * b.Next(f * 1.503);
        const double click = noise.Next() * std::exp(-t / 0.004);
        return filter.Process(static_cast<float>(tone), Glide(7000, 1400, t, 0.15), 1.2) * env.At(t) + 0.3 * click;
    });
}

// An alien's shot: lower, rounder and wobbling, so it reads as the enemy's.
SynthBuffer AlienShoot(const char*) {
    Oscillator tone(Waveform::Triangle), edge(Waveform::Square);
    StateVariableFilter filter(FilterMode::LowPass);
    const Envelope env = Envelope::Percussive(0.002, 0.07);
    return Draw(0.24, [&](double t) {
        const double f = Glide(950.0, 170.0, t, 0.2) * (1.0 + 0.08 * std::sin(kTau * 38.0 * t));
        const double raw = 0.7 * tone.Next(f) + 0.3 * edge.Next(f * 0.5, 0.5);
        return filter.Process(static_cast<float>(raw), 2500.0, 0.8) * env.At(t);
    });
}

// An alien destroyed: a crunchy burst whose colour falls, over a quick dropping blip.
SynthBuffer InvaderDie(const char*) {
    NoiseSource noise(23);
    StateVariableFilter band(FilterMode::BandPass);
    Oscillator blip(Waveform::Square);
    StateVariableFilter soften(FilterMode::LowPass);
    const Envelope burst = Envelope::Percussive(0.002, 0.11);
    const Envelope drop = Envelope::Percussive(0.001, 0.05);
    return Draw(0.42, [&](double t) {
        const double crunch = band.Process(noise.Next(), Glide(3200, 260, t, 0.35), 1.4) * burst.At(t);
        const double tone = soften.Process(blip.Next(Glide(700, 70, t, 0.12), 0.4), 2200) * drop.At(t);
        return 1.6 * crunch + 0.45 * tone;
    });
}

// A second hit needed: a short metallic ping, distinct from the kill.
SynthBuffer AlienHit(const char*) {
    Oscillator carrier(Waveform::Sine), modulator(Waveform::Sine);
    NoiseSource noise(31);
    StateVariableFilter high(FilterMode::HighPass);
    const Envelope env = Envelope::Percussive(0.001, 0.035);
    return Draw(0.15, [&](double t) {
        const double mod = modulator.Next(1500.0 * 1.41) * 3.0 * std::exp(-t / 0.03);
        const double ping = carrier.Next(1500.0 * (1.0 + 0.05 * mod)) * env.At(t);
        const double tick = high.Process(noise.Next(), 3000) * std::exp(-t / 0.003);
        return ping + 0.5 * tick;
    });
}

// A shot absorbed by a rock: a dull stony knock.
SynthBuffer HitRockShield(const char*) {
    NoiseSource noise(41);
    StateVariableFilter low(FilterMode::LowPass);
    Oscillator thump(Waveform::Sine);
    const Envelope grit = Envelope::Percussive(0.001, 0.035);
    const Envelope body = Envelope::Percussive(0.002, 0.06);
    return Draw(0.24, [&](double t) {
        const double stone = low.Process(noise.Next(), Glide(2200, 500, t, 0.1), 0.9) * grit.At(t);
        return 1.2 * stone + 0.8 * thump.Next(Glide(160, 70, t, 0.12)) * body.At(t);
    });
}

// A rumbling explosion: noise through a closing low-pass, a sub-bass drop and a sharp first crack.
SynthBuffer Explosion(double seconds, double decay, double startCutoff, uint32_t seed, double subFrom,
                      double subTo) {
    NoiseSource noise(seed), crackle(seed + 1);
    StateVariableFilter low(FilterMode::LowPass), high(FilterMode::HighPass);
    Oscillator sub(Waveform::Sine);
    const Envelope env = Envelope::Percussive(0.004, decay);
    const Envelope crack = Envelope::Percussive(0.0005, 0.02);
    double crackleLevel = 0.0;
    return Draw(seconds, [&](double t) {
        const double cutoff = Glide(startCutoff, 90.0, t, seconds * 0.8);
        const double rumble = low.Process(noise.Next(), cutoff, 1.1) * env.At(t);
        const double boom = sub.Next(Glide(subFrom, subTo, t, seconds * 0.6)) * env.At(t * 0.8);
        const double snap = high.Process(noise.Next(), 1500) * crack.At(t);
        // Sparse pops: debris flying apart.
        if (crackle.Next() > 0.9985f) crackleLevel = 0.6 * env.At(t);
        crackleLevel *= 0.995;
        return 1.4 * rumble + 0.7 * boom + 0.6 * snap + crackleLevel * crackle.Next();
    });
}
SynthBuffer ShipExplode1(const char*) { return Explosion(1.8, 0.42, 3000.0, 51, 60.0, 28.0); }
SynthBuffer Explode(const char*) { return Explosion(1.1, 0.25, 4200.0, 61, 80.0, 40.0); }

// ---- the formation ------------------------------------------------------------------------------

// The formation flying in from the depths: a swelling whoosh with a rising swoop.
SynthBuffer FlyIn(const char*) {
    NoiseSource noise(71);
    StateVariableFilter band(FilterMode::BandPass), low(FilterMode::LowPass);
    Oscillator swoop(Waveform::Saw), swoop2(Waveform::Saw, 0.5);
    const double length = 1.4;
    return Draw(length, [&](double t) {
        const double swell = std::sin(std::numbers::pi * std::min(t / length, 1.0));
        const double centre = 300.0 + 2200.0 * swell;
        const double air = band.Process(noise.Next(), centre, 2.0) * swell;
        const double f = Glide(180, 520, t, length);
        const double tone = low.Process(static_cast<float>(swoop.Next(f) + swoop2.Next(f * 1.006)), 900 + 1500 * swell, 1.0);
        return 1.3 * air + 0.25 * tone * swell * swell;
    });
}

// One alien leaving the formation: a falling siren with a slow wobble.
SynthBuffer AlienDive(const char*) {
    Oscillator tone(Waveform::Sine), edge(Waveform::Triangle);
    const Envelope env = Envelope::Held(0.03, 0.8, 0.2);
    return Draw(1.0, [&](double t) {
        const double f = Glide(1400, 330, t, 0.95) * (1.0 + 0.035 * std::sin(kTau * 7.0 * t));
        return (0.7 * tone.Next(f) + 0.3 * edge.Next(f)) * env.At(t);
    });
}

// ---- the ship -----------------------------------------------------------------------------------

// The ship returning: a bright rising shimmer.
SynthBuffer ShipRespawn(const char*) {
    Oscillator a(Waveform::Sine), b(Waveform::Sine), c(Waveform::Triangle);
    const Envelope env = Envelope::Held(0.05, 0.6, 0.2);
    return Draw(0.8, [&](double t) {
        const double f = Glide(300, 1250, t, 0.65);
        const double tremolo = 0.75 + 0.25 * std::sin(kTau * 14.0 * t);
        return (0.5 * a.Next(f) + 0.25 * b.Next(f * 2.0) + 0.25 * c.Next(f * 1.5)) * tremolo * env.At(t);
    });
}

// The shield coming up: a rising hum that opens up, with a shimmer on top.
SynthBuffer ShieldOn(const char*) {
    Oscillator a(Waveform::Saw), b(Waveform::Saw, 0.4), shimmer(Waveform::Sine);
    StateVariableFilter low(FilterMode::LowPass);
    const Envelope env = Envelope::Held(0.06, 0.45, 0.2);
    return Draw(0.65, [&](double t) {
        const double f = Glide(110, 220, t, 0.4);
        const double hum = low.Process(static_cast<float>(a.Next(f) + b.Next(f * 1.01)), Glide(300, 3200, t, 0.4), 1.6);
        const double sparkle = shimmer.Next(Glide(880, 1760, t, 0.45)) * (0.6 + 0.4 * std::sin(kTau * 18.0 * t));
        return (0.6 * hum + 0.3 * sparkle) * env.At(t);
    });
}

// The shield's warning, two seconds before it fails: three falling beeps over a dying hum.
SynthBuffer ShieldOff(const char*) {
    Oscillator beep(Waveform::Square), hum(Waveform::Saw);
    StateVariableFilter soften(FilterMode::LowPass), low(FilterMode::LowPass);
    const double starts[3] = {0.0, 0.28, 0.56};
    const double pitches[3] = {880.0, 740.0, 587.0};
    return Draw(1.0, [&](double t) {
        double level = 0.0, pitch = pitches[0];
        for (int i = 0; i < 3; ++i) {
            const double local = t - starts[i];
            if (local >= 0.0 && local < 0.22) {
                level = Envelope::Held(0.005, 0.16, 0.05).At(local);
                pitch = pitches[i];
            }
        }
        const double tone = soften.Process(beep.Next(pitch, 0.5), 3000) * level;
        const double drone = low.Process(hum.Next(Glide(220, 110, t, 1.0)), 600) * (1.0 - t) * 0.5;
        return 0.7 * tone + drone;
    });
}

// The power meter full, super plasma on: a fast rising arpeggio over an upward sweep.
SynthBuffer PowerMeterFull(const char*) {
    SynthBuffer out(0.7);
    static const Note kNotes[] = {
        {0.0, 0.25, 72, Instrument::Lead, 0.8}, {0.25, 0.25, 76, Instrument::Lead, 0.8},
        {0.5, 0.25, 79, Instrument::Lead, 0.8}, {0.75, 0.8, 84, Instrument::Lead, 0.9},
        {0.75, 1.0, 96, Instrument::Bell, 0.4},
    };
    NoteSequencer::Play(kNotes, 5, 300.0, out);
    Oscillator sweep(Waveform::Sine);
    out.Mix(Draw(0.5, [&](double t) { return 0.3 * sweep.Next(Glide(400, 2000, t, 0.5)) * std::sin(std::numbers::pi * t / 0.5); }),
            0.0, 1.0f);
    return out;
}

// Super plasma lost: the power draining away.
SynthBuffer PowerMeterEmpty(const char*) {
    Oscillator a(Waveform::Saw), b(Waveform::Square);
    StateVariableFilter low(FilterMode::LowPass);
    const Envelope env = Envelope::Held(0.005, 0.4, 0.15);
    return Draw(0.55, [&](double t) {
        const double f = Glide(820, 60, t, 0.5);
        const double raw = 0.6 * a.Next(f) + 0.4 * b.Next(f * 0.5, 0.3);
        return low.Process(static_cast<float>(raw), Glide(5000, 250, t, 0.5), 2.0) * env.At(t);
    });
}

// ---- capsules ------------------------------------------------------------------------------------

// Warp to the next wave: a climbing resonant sweep through a swirling comb, with rushing air.
SynthBuffer Warp(const char*) {
    Oscillator a(Waveform::Saw), b(Waveform::Saw, 0.25);
    StateVariableFilter low(FilterMode::LowPass), air(FilterMode::BandPass);
    NoiseSource noise(81);
    const double length = 1.4;
    std::vector<float> delay(2048, 0.0f);
    size_t write = 0;
    const Envelope env = Envelope::Held(0.25, 1.0, 0.4);
    return Draw(length, [&](double t) {
        const double f = Glide(70, 1500, t, 1.2);
        const double raw = a.Next(f) + b.Next(f * 1.5);
        const double swept = low.Process(static_cast<float>(raw), Glide(200, 8000, t, 1.2), 3.0);
        const double rush = air.Process(noise.Next(), Glide(400, 6000, t, 1.3), 1.5);
        const double dry = 0.5 * swept + 0.6 * rush;
        // A flanger: the sound mixed with itself 1 to 9 ms later, the delay swinging.
        const double lag = (5.0 + 4.0 * std::sin(kTau * 1.3 * t)) * 1e-3 * kSoundRate;
        const size_t read = (write + delay.size() - static_cast<size_t>(lag)) % delay.size();
        const double wet = delay[read];
        delay[write] = static_cast<float>(dry);
        write = (write + 1) % delay.size();
        return (dry + 0.8 * wet) * env.At(t);
    });
}

// ---- jingles and speech --------------------------------------------------------------------------

// The wave begins: a short rising fanfare ending on a bright chord.
SynthBuffer Begin(const char*) {
    static const Note kNotes[] = {
        {0.0, 0.5, 67, Instrument::Lead, 0.7},  {0.5, 0.5, 72, Instrument::Lead, 0.75},
        {1.0, 0.5, 76, Instrument::Lead, 0.8},  {1.5, 2.0, 79, Instrument::Lead, 0.85},
        {1.5, 2.0, 84, Instrument::Bell, 0.35}, {1.5, 2.0, 48, Instrument::Bass, 0.8},
        {1.5, 2.0, 60, Instrument::Pad, 0.4},   {1.5, 2.0, 64, Instrument::Pad, 0.35},
    };
    SynthBuffer out;
    NoteSequencer::Play(kNotes, 8, 400.0, out);
    return out;
}

// A line of speech over `bed`, starting at `at` seconds; the bed alone when there is no speech.
SynthBuffer WithSpeech(SynthBuffer bed, const char* program, const char* text, double at, float voiceGain) {
    SynthBuffer voice;
    if (program && SpokenLine::Render(program, text, voice)) {
        voice.Normalize(1.0f);
        // A short echo gives the synthetic voice some space.
        SynthBuffer spaced = voice;
        spaced.Mix(voice, 0.09, 0.3f);
        bed.Mix(spaced, at, voiceGain);
    }
    return bed;
}

// The game is lost: a slow falling minor phrase, the voice saying so over its last note.
SynthBuffer GameOver(const char* speechProgram) {
    static const Note kNotes[] = {
        {0.0, 0.9, 67, Instrument::Lead, 0.7}, {1.0, 0.9, 63, Instrument::Lead, 0.7},
        {2.0, 0.9, 60, Instrument::Lead, 0.7}, {3.0, 4.0, 55, Instrument::Lead, 0.6},
        {0.0, 2.0, 48, Instrument::Bass, 0.7}, {2.0, 2.0, 44, Instrument::Bass, 0.7},
        {3.0, 5.0, 43, Instrument::Bass, 0.7}, {3.0, 5.0, 55, Instrument::Pad, 0.35},
        {3.0, 5.0, 58, Instrument::Pad, 0.3},  {3.0, 5.0, 62, Instrument::Pad, 0.3},
    };
    SynthBuffer bed;
    NoteSequencer::Play(kNotes, 10, 200.0, bed);
    return WithSpeech(bed, speechProgram, "Game over", 1.0, 1.2f);
}

// A ship won: a sparkling arpeggio, the voice announcing it.
SynthBuffer ExtraShip(const char* speechProgram) {
    static const Note kNotes[] = {
        {0.0, 0.5, 72, Instrument::Bell, 0.7}, {0.5, 0.5, 76, Instrument::Bell, 0.7},
        {1.0, 0.5, 79, Instrument::Bell, 0.7}, {1.5, 0.5, 84, Instrument::Bell, 0.7},
        {2.0, 3.0, 88, Instrument::Bell, 0.8}, {2.0, 3.0, 72, Instrument::Lead, 0.4},
        {2.0, 3.0, 76, Instrument::Lead, 0.35},
    };
    SynthBuffer bed;
    NoteSequencer::Play(kNotes, 7, 480.0, bed);
    return WithSpeech(bed, speechProgram, "Extra ship", 0.45, 1.3f);
}

// The main menu's jingle: four chords in a spacey minor, a lead on top, ending on the home chord.
SynthBuffer MainMenu(const char*) {
    static const Note kNotes[] = {
        // Bass: A minor, F, C, G, then home on A.
        {0.0, 0.5, 45, Instrument::Bass, 0.8}, {0.5, 0.5, 45, Instrument::Bass, 0.6},
        {1.0, 0.5, 57, Instrument::Bass, 0.6}, {1.5, 0.5, 45, Instrument::Bass, 0.6},
        {2.0, 0.5, 41, Instrument::Bass, 0.8}, {2.5, 0.5, 41, Instrument::Bass, 0.6},
        {3.0, 0.5, 53, Instrument::Bass, 0.6}, {3.5, 0.5, 41, Instrument::Bass, 0.6},
        {4.0, 0.5, 48, Instrument::Bass, 0.8}, {4.5, 0.5, 48, Instrument::Bass, 0.6},
        {5.0, 0.5, 60, Instrument::Bass, 0.6}, {5.5, 0.5, 48, Instrument::Bass, 0.6},
        {6.0, 0.5, 43, Instrument::Bass, 0.8}, {6.5, 0.5, 55, Instrument::Bass, 0.6},
        {7.0, 2.0, 45, Instrument::Bass, 0.8},
        // Lead.
        {0.0, 0.5, 69, Instrument::Lead, 0.7}, {0.5, 0.5, 72, Instrument::Lead, 0.7},
        {1.0, 1.0, 76, Instrument::Lead, 0.75}, {2.0, 0.5, 77, Instrument::Lead, 0.7},
        {2.5, 0.5, 76, Instrument::Lead, 0.7}, {3.0, 1.0, 72, Instrument::Lead, 0.7},
        {4.0, 0.5, 76, Instrument::Lead, 0.7}, {4.5, 0.5, 79, Instrument::Lead, 0.75},
        {5.0, 1.0, 84, Instrument::Lead, 0.8}, {6.0, 0.5, 83, Instrument::Lead, 0.7},
        {6.5, 0.5, 79, Instrument::Lead, 0.7}, {7.0, 2.0, 81, Instrument::Lead, 0.8},
        // Chimes on the beats, and a pad under the home chord.
        {0.0, 1.0, 81, Instrument::Bell, 0.3}, {2.0, 1.0, 77, Instrument::Bell, 0.3},
        {4.0, 1.0, 79, Instrument::Bell, 0.3}, {6.0, 1.0, 74, Instrument::Bell, 0.3},
        {7.0, 2.0, 93, Instrument::Bell, 0.3}, {7.0, 2.0, 57, Instrument::Pad, 0.35},
        {7.0, 2.0, 60, Instrument::Pad, 0.3},  {7.0, 2.0, 64, Instrument::Pad, 0.3},
    };
    SynthBuffer out;
    NoteSequencer::Play(kNotes, static_cast<int>(sizeof kNotes / sizeof kNotes[0]), 150.0, out);
    return out;
}

// ---- menu and pause -------------------------------------------------------------------------------

// A menu choice: a confident two-tone blip upwards.
SynthBuffer MenuItemSelect(const char*) {
    Oscillator tone(Waveform::Square);
    StateVariableFilter soften(FilterMode::LowPass);
    return Draw(0.2, [&](double t) {
        const bool second = t >= 0.06;
        const double local = second ? t - 0.06 : t;
        const double level = second ? Envelope::Percussive(0.002, 0.05).At(local) : Envelope::Held(0.002, 0.05, 0.01).At(local);
        return soften.Process(tone.Next(second ? 1318.5 : 659.3, 0.4), 3500) * level;
    });
}

// The menu selection moving: a soft short tick, fine to hear many times in a row.
SynthBuffer MenuItemChange(const char*) {
    Oscillator tone(Waveform::Sine);
    NoiseSource noise(91);
    StateVariableFilter band(FilterMode::BandPass);
    const Envelope env = Envelope::Percussive(0.001, 0.015);
    return Draw(0.07, [&](double t) {
        return tone.Next(Glide(1500, 900, t, 0.04)) * env.At(t) + 0.4 * band.Process(noise.Next(), 5000, 2.0) * std::exp(-t / 0.003);
    });
}

// Pause and un-pause: a two-note chime.
SynthBuffer PauseUnpause(const char*) {
    static const Note kNotes[] = {
        {0.0, 0.5, 76, Instrument::Bell, 0.8},
        {0.5, 0.5, 83, Instrument::Bell, 0.8},
    };
    SynthBuffer out;
    NoteSequencer::Play(kNotes, 2, 360.0, out);
    out.Resize(std::min(out.Seconds(), 0.45));
    return out;
}

struct Recipe {
    const char* fileName;
    SynthBuffer (*render)(const char* speechProgram);
    float loudness;  // RMS level in dB of full scale: frequent small sounds sit below the big moments
};

const Recipe kRecipes[kSoundEffectCount] = {
    {"Fire01.wav", Fire01, -21.0f},
    {"AlienShoot.wav", AlienShoot, -22.0f},
    {"InvaderDie.wav", InvaderDie, -19.0f},
    {"ShipExplode1.wav", ShipExplode1, -15.0f},
    {"Explode.wav", Explode, -16.0f},
    {"flyin.wav", FlyIn, -19.0f},
    {"shiprespawn1.wav", ShipRespawn, -18.0f},
    {"begin.wav", Begin, -17.0f},
    {"gameover.wav", GameOver, -15.0f},
    {"mainmenu.wav", MainMenu, -16.0f},
    {"menuitemselect.wav", MenuItemSelect, -19.0f},
    {"menuitemchange.wav", MenuItemChange, -22.0f},
    {"pause_unpause.wav", PauseUnpause, -18.0f},
    {"AlienDive.wav", AlienDive, -20.0f},
    {"hitrockshield.wav", HitRockShield, -20.0f},
    {"extraship.wav", ExtraShip, -15.0f},
    {"warp.wav", Warp, -16.0f},
    {"shieldon.wav", ShieldOn, -18.0f},
    {"shieldoff.wav", ShieldOff, -18.0f},
    {"alienhit.wav", AlienHit, -21.0f},
    {"powermeterfull.wav", PowerMeterFull, -17.0f},
    {"powermeterEmpty.wav", PowerMeterEmpty, -18.0f},
};

}  // namespace

const char* SoundRecipes::FileName(int i) {
    return i >= 0 && i < kSoundEffectCount ? kRecipes[i].fileName : nullptr;
}

SynthBuffer SoundRecipes::Render(int i, const char* speechProgram) {
    if (i < 0 || i >= kSoundEffectCount) return SynthBuffer();
    SynthBuffer out = kRecipes[i].render(speechProgram);
    out.RemoveDc();
    out.FadeEdges(0.001, std::min(0.02, out.Seconds() / 4));
    // About -1 dB of full scale at most: no clipping, and room for the mixer's conversion.
    out.SetLoudness(static_cast<float>(std::pow(10.0, kRecipes[i].loudness / 20.0)), 0.89f);
    return out;
}

bool SoundRecipes::WriteAll(const char* speechProgram) {
    if (!MakeDataFolders("Data/sound")) return false;
    for (int i = 0; i < kSoundEffectCount; ++i) {
        const std::string path = std::string("Data/sound/") + kRecipes[i].fileName;
        if (!WavFileWriter::Write(path.c_str(), Render(i, speechProgram).ToPcm16(), kSoundRate)) return false;
    }
    return true;
}
