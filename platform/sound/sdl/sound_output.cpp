// The SDL back end: the default audio device, fed from SDL's audio thread by the shared mixer.
// SDL converts to the device's own format if it differs, so the mixer always sees 44100 Hz
// 16-bit stereo. 512 frames per callback is 11.6 ms: a sound started by Play reaches the device
// within about two callbacks, far inside the 50 ms the game's effects need to feel immediate.
#include "platform/sound/sound_output.h"

#include <SDL.h>

namespace {
constexpr Uint16 kCallbackFrames = 512;
SDL_AudioDeviceID openDevice = 0;

void MixCallback(void* userdata, Uint8* stream, int length) {
    auto* mixer = static_cast<SoundMixer*>(userdata);
    mixer->Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(length) / 4);
}
}  // namespace

int32_t CreateSoundOutput(const Guid* device, SoundOutput** output) {
    if (!output) return kSoundInvalidParam;
    *output = nullptr;
    if (device && !device->IsZero()) return kSoundNoDriver;
    SoundOutput& shared = SoundOutput::Shared();
    if (shared.IsOpen()) return kSoundAllocated;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return kSoundNoDriver;

    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(kSoundOutputRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kSoundOutputChannels;
    wanted.samples = kCallbackFrames;
    wanted.callback = MixCallback;
    wanted.userdata = &shared.Mixer();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts behind the callback when the device differs.
    openDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (openDevice == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return kSoundNoDriver;
    }
    shared.MarkOpen();
    SDL_PauseAudioDevice(openDevice, 0);
    *output = &shared;
    return kSoundOk;
}

uint32_t SoundOutput::Release() {
    if (!open_) return 0;
    // Closing waits for a callback in progress, so no mixing runs while the buffers go.
    SDL_CloseAudioDevice(openDevice);
    openDevice = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    MarkClosed();
    return 0;
}
