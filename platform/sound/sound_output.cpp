/*
 * Guards the mixer behind the open state: buffer creation and the cooperative level are refused
 * until a back end has marked the output open, and closing releases the buffers before that state
 * drops.
 */
#include "platform/sound/sound_output.h"

namespace {
constexpr uint32_t kHighestLevel = 4;
}  // namespace

SoundOutput& SoundOutput::Shared() {
    static SoundOutput output;
    return output;
}

int32_t SoundOutput::SetCooperativeLevel(WindowHandle, uint32_t level) {
    if (!open_) return kSoundInvalidCall;
    if (level < kSoundLevelNormal || level > kHighestLevel) return kSoundInvalidParam;
    mixer_.AllowPrimaryFormat(level >= kSoundLevelPriority);
    return kSoundOk;
}

int32_t SoundOutput::CreateSoundBuffer(const SoundBufferDescription* description, SoundBuffer** buffer) {
    if (!open_) {
        // Clears the caller's pointer so a refusal leaves no stale buffer.
        if (buffer) *buffer = nullptr;
        return kSoundInvalidCall;
    }
    return mixer_.CreateBuffer(description, buffer);
}

void SoundOutput::MarkClosed() {
    mixer_.ReleaseAll();
    open_ = false;
}
