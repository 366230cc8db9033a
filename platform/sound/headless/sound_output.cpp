// The headless back end: an audio device that is always there (unless a test says otherwise) and
// never runs by itself; HeadlessSound::Mix plays the part of the device's callback.
#include "platform/sound/headless/headless_sound.h"
#include "platform/sound/sound_output.h"

#include <vector>

namespace {
bool deviceMissing = false;
std::vector<int16_t> mixed;
}  // namespace

int32_t CreateSoundOutput(const Guid* device, SoundOutput** output) {
    if (!output) return kSoundInvalidParam;
    *output = nullptr;
    if ((device && !device->IsZero()) || deviceMissing) return kSoundNoDriver;
    SoundOutput& shared = SoundOutput::Shared();
    if (shared.IsOpen()) return kSoundAllocated;
    shared.MarkOpen();
    *output = &shared;
    return kSoundOk;
}

uint32_t SoundOutput::Release() {
    if (open_) MarkClosed();
    return 0;
}

const int16_t* HeadlessSound::Mix(uint32_t frames) {
    SoundOutput& shared = SoundOutput::Shared();
    if (!shared.IsOpen()) return nullptr;
    mixed.resize(2 * static_cast<size_t>(frames) + 2);
    shared.Mixer().Mix(mixed.data(), frames);
    return mixed.data();
}

void HeadlessSound::SimulateMissingDevice(bool missing) { deviceMissing = missing; }
