/*
 * Carries out a caller's operations on one slot of the mixer's pool: filling it, positioning it,
 * starting it, asking its state and dropping it. Calls read mixer_ first, then take the mixer's
 * single mutex before looking at other fields, so none interleaves with a Mix pass. A sound
 * normally goes through Lock, writing, Unlock and Play. Play only sets a flag; the mixer then
 * advances position_ and clears the flag at the end.
 */
#include "platform/sound/sound_buffer.h"

#include "platform/sound/sound_mixer.h"
#include "platform/sound/sound_status.h"

int32_t SoundBuffer::SetFormat(const WaveFormat* format) {
    if (!mixer_) return kSoundInvalidCall;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    if (!inUse_) return kSoundInvalidCall;
    if (!primary_) return kSoundInvalidCall;
    if (!format || !SoundMixer::CanConvert(*format)) return kSoundInvalidParam;
    if (!mixer_->primaryFormatAllowed_) return kSoundPriorityLevelNeeded;
    // The device mixes at one format only; a request for another is refused, not quietly ignored.
    if (format->samplesPerSecond != kSoundOutputRate || format->channels != kSoundOutputChannels ||
        format->bitsPerSample != kSoundOutputBits) {
        return kSoundBadFormat;
    }
    // Only stored: mixing runs over the secondary pool and does not read this format.
    format_ = *format;
    return kSoundOk;
}

int32_t SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1,
                          void** part2, uint32_t* bytes2, uint32_t flags) {
    if (!mixer_) return kSoundInvalidCall;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    if (!inUse_ || primary_) return kSoundInvalidCall;
    if (!part1 || !bytes1 || (flags & ~kSoundLockEntireBuffer) != 0) return kSoundInvalidParam;
    if (locked_) return kSoundInvalidCall;
    if (flags & kSoundLockEntireBuffer) {
        offset = 0;
        bytes = bytes_;
    }
    if (offset >= bytes_ || bytes == 0 || bytes > bytes_) return kSoundInvalidParam;
    // In a 1000-byte buffer, offset 900 with 300 bytes gives first = 100; the other 200 start
    // again at byte 0.
    const uint32_t first = bytes_ - offset < bytes ? bytes_ - offset : bytes;
    *part1 = samples_.get() + offset;
    *bytes1 = first;
    if (part2) *part2 = nullptr;
    if (bytes2) *bytes2 = 0;
    if (first < bytes && part2 && bytes2) {
        *part2 = samples_.get();
        *bytes2 = bytes - first;
    }
    // The mutex is dropped on return while the caller still writes through the pointers, so this
    // flag keeps Mix away. playing_ and position_ are untouched: a sound locked while playing
    // resumes where it paused.
    locked_ = true;
    lockedPart_ = *part1;
    return kSoundOk;
}

int32_t SoundBuffer::Unlock(void* part1, uint32_t, void*, uint32_t) {
    if (!mixer_) return kSoundInvalidCall;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    if (!inUse_ || primary_ || !locked_) return kSoundInvalidCall;
    // A wrong pointer leaves the buffer locked, and therefore silent.
    if (part1 != lockedPart_) return kSoundInvalidParam;
    locked_ = false;
    lockedPart_ = nullptr;
    return kSoundOk;
}

int32_t SoundBuffer::SetCurrentPosition(uint32_t position) {
    if (!mixer_) return kSoundInvalidCall;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    if (!inUse_ || primary_) return kSoundInvalidCall;
    if (position >= bytes_) return kSoundInvalidParam;
    // The whole frame goes in the upper 32 bits with a zero fraction: byte 10 with 4-byte frames
    // becomes frame 2.
    position_ = static_cast<uint64_t>(position / format_.blockAlign) << 32;
    return kSoundOk;
}

int32_t SoundBuffer::Play(uint32_t, uint32_t, uint32_t flags) {
    if (!mixer_) return kSoundInvalidCall;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    if (!inUse_) return kSoundInvalidCall;
    if (flags != 0) return kSoundInvalidParam;
    if (!primary_) playing_ = true;
    return kSoundOk;
}

int32_t SoundBuffer::GetStatus(uint32_t* status) {
    if (!mixer_) return kSoundInvalidCall;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    if (!inUse_) return kSoundInvalidCall;
    if (!status) return kSoundInvalidParam;
    *status = (primary_ || playing_) ? kSoundStatusPlaying : 0;
    return kSoundOk;
}

uint32_t SoundBuffer::Release() {
    if (!mixer_) return 0;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    if (!inUse_) return 0;
    // The count is at least 1 while inUse_ is set, so it cannot wrap below zero.
    if (--references_ > 0) return references_;
    // The reset clears mixer_, so it is saved first. The mutex belongs to the mixer and stays held
    // while the samples are freed.
    SoundMixer* mixer = mixer_;
    *this = SoundBuffer();
    // The slot keeps its mixer so that later calls on a stale pointer are answered, not crashed.
    mixer_ = mixer;
    return 0;
}
