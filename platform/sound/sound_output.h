#pragma once
// The sound output: the process's one audio device, mixing every playing sound buffer into
// 44100 Hz 16-bit stereo. The back end chosen at link time opens the device: sdl/ plays through
// SDL audio, headless/ mixes only when a test asks (platform/sound/headless/headless_sound.h).
//
// Order of use: CreateSoundOutput, SetCooperativeLevel, CreateSoundBuffer for the primary buffer
// and its SetFormat, then secondary buffers; at the end every buffer's Release, then the output's.
// Without an audio device CreateSoundOutput fails with a negative status and nothing else exists:
// the game then makes no buffers and stays silent.

#include <cstdint>

#include "platform/guid.h"
#include "platform/sound/sound_buffer.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/sound_status.h"
#include "platform/window/window_handle.h"

class SoundOutput {
public:
    // Records how the program shares the device; kSoundLevelPriority allows the primary format
    // to be set. Levels 1 to 4 are known; the window is not needed here.
    int32_t SetCooperativeLevel(WindowHandle window, uint32_t level);

    // A primary or a secondary buffer (see SoundBufferDescription). The primary buffer is one
    // object: asking again gives it with one more reference.
    int32_t CreateSoundBuffer(const SoundBufferDescription* description, SoundBuffer** buffer);

    // Closes the device and releases every buffer still alive. Returns the references left (0);
    // harmless on an output already released.
    uint32_t Release();  // back end

    // For the back ends: the one output object and its mixer.
    static SoundOutput& Shared();
    SoundMixer& Mixer() { return mixer_; }
    bool IsOpen() const { return open_; }
    void MarkOpen() { open_ = true; }
    void MarkClosed();  // releases every buffer; the device must already be stopped

private:
    bool open_ = false;
    SoundMixer mixer_;
};

// Opens the default audio device (`device` nullptr or all zero; any other device is not there) as
// the one sound output. Fails with kSoundNoDriver without an audio device and kSoundAllocated
// while an output is open; *output is nullptr then.
int32_t CreateSoundOutput(const Guid* device, SoundOutput** output);  // back end
