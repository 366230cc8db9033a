#include "audio/sound_device.h"

#include "platform/sound/sound_output.h"

int32_t SoundDevice::Create(WindowHandle window) {
    if (output) return kSoundAllocated;
    int32_t status = CreateSoundOutput(nullptr, &output);
    if (status < 0) {
        output = nullptr;
        return status;
    }
    status = output->SetCooperativeLevel(window, kSoundLevelPriority);
    if (status >= 0) {
        const SoundBufferDescription description{sizeof description, kSoundBufferPrimary, 0, 0, nullptr};
        status = output->CreateSoundBuffer(&description, &primary);
    }
    if (status >= 0) {
        WaveFormat format{};
        format.formatTag = kWaveFormatPcm;
        format.channels = kSoundOutputChannels;
        format.samplesPerSecond = kSoundOutputRate;
        format.bitsPerSample = kSoundOutputBits;
        format.blockAlign = static_cast<uint16_t>(format.bitsPerSample / 8 * format.channels);
        format.averageBytesPerSecond = format.samplesPerSecond * format.blockAlign;
        format.extraSize = 0;
        status = primary->SetFormat(&format);
    }
    // Start-up does not look at the status, so a device that failed half-way is taken down whole:
    // the game is then plainly silent instead of playing through an output it could not set up.
    if (status < 0) Release();
    return status;
}

void SoundDevice::Release() {
    if (primary) {
        primary->Release();
        primary = nullptr;
    }
    if (output) {
        output->Release();
        output = nullptr;
    }
}
