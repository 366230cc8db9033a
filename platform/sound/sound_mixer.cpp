/*
 * Turns the pool of buffers into one stream of 16-bit stereo. CreateBuffer checks a description,
 * fills a free slot and works out its resampling step; Mix then sums the playing slots chunk by
 * chunk into 32-bit totals and clips them on output. MixBuffer picks the sample reader for a
 * slot's format, and MixBufferFrames resamples, moves the slot's position and stops it at the end.
 * The mutex is shared with the buffers' own calls, so a slot changes only between Mix calls, not
 * within one.
 */
#include "platform/sound/sound_mixer.h"

#include <cstring>
#include <new>

#include "platform/sound/sound_status.h"

namespace {
constexpr uint32_t kMixChunkFrames = 512;
constexpr uint32_t kMinRate = 100;
constexpr uint32_t kMaxRate = 200000;

// One sample as signed 16-bit: 8-bit samples are unsigned with 128 as silence.
template <int Bits>
int32_t SampleAt(const uint8_t* samples, uint32_t index) {
    if constexpr (Bits == 8) {
        // Maps 0 to -32768, 128 to 0 and 255 to 32512.
        return (static_cast<int32_t>(samples[index]) - 128) * 256;
    } else {
        int16_t value;
        // Copied bytewise because the samples live in a byte array, which may not be read directly
        // as int16_t.
        std::memcpy(&value, samples + 2 * static_cast<size_t>(index), sizeof value);
        return value;
    }
}

// a + (b - a) x fraction, the fraction in 15 bits: |b - a| x 2^15 stays inside 32 bits.
int32_t Lerp(int32_t a, int32_t b, int32_t fraction) { return a + (((b - a) * fraction) >> 15); }

int16_t Saturate(int32_t value) {
    if (value > 32767) return 32767;
    if (value < -32768) return -32768;
    return static_cast<int16_t>(value);
}
}  // namespace

// Adds up to `frames` output frames of `buffer`, resampled by linear interpolation, to `mix`
// (stereo, left first); a mono buffer feeds both sides. Stops the buffer at its end.
template <int Bits, int Channels>
void MixBufferFrames(SoundBuffer& buffer, int32_t* mix, uint32_t frames) {
    const uint8_t* samples = buffer.samples_.get();
    // With less than one whole frame in the buffer, end is 0: the loop is skipped and the buffer
    // stops at once, before last, which has wrapped round, is used.
    const uint64_t end = static_cast<uint64_t>(buffer.frames_) << 32;
    const uint32_t last = buffer.frames_ - 1;
    const uint64_t step = buffer.step_;
    uint64_t position = buffer.position_;
    for (uint32_t i = 0; i < frames && position < end; ++i, position += step) {
        const uint32_t index = static_cast<uint32_t>(position >> 32);
        // The final frame is blended with itself, so nothing past the end of the samples is read.
        const uint32_t next = index < last ? index + 1 : index;
        // Keeps the top 15 of the 32 fraction bits. Halfway between two frames this is 16384, and
        // Lerp from 0 to 100 gives 50.
        const int32_t fraction = static_cast<int32_t>((position >> 17) & 0x7FFF);
        const int32_t left =
            Lerp(SampleAt<Bits>(samples, index * Channels), SampleAt<Bits>(samples, next * Channels), fraction);
        int32_t right = left;
        if constexpr (Channels == 2) {
            right = Lerp(SampleAt<Bits>(samples, index * 2 + 1), SampleAt<Bits>(samples, next * 2 + 1), fraction);
        }
        // Added, not assigned, since earlier buffers have already put their share in the same
        // chunk.
        mix[2 * i] += left;
        mix[2 * i + 1] += right;
    }
    if (position >= end) {
        // Rewinding here makes the next Play start from the beginning. The rest of the chunk keeps
        // what the other buffers added.
        buffer.playing_ = false;
        buffer.position_ = 0;
    } else {
        // The fraction is kept too, so the next chunk continues without a jump in the resampling.
        buffer.position_ = position;
    }
}

SoundMixer::SoundMixer() {
    // SoundBuffer's methods reach the mutex through this pointer, so it is set before any slot is
    // handed out and put back after each reset.
    primary_.mixer_ = this;
    for (SoundBuffer& buffer : buffers_) buffer.mixer_ = this;
}

bool SoundMixer::CanConvert(const WaveFormat& format) {
    if (format.formatTag != kWaveFormatPcm) return false;
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
    if (format.channels != 1 && format.channels != 2) return false;
    if (format.samplesPerSecond < kMinRate || format.samplesPerSecond > kMaxRate) return false;
    // For 16-bit stereo this is 2 * 16 / 8 = 4. A format that passes has a nonzero blockAlign,
    // which later divisions by it rely on.
    return format.blockAlign == format.channels * format.bitsPerSample / 8;
}

int32_t SoundMixer::CreateBuffer(const SoundBufferDescription* description, SoundBuffer** buffer) {
    if (!buffer) return kSoundInvalidParam;
    *buffer = nullptr;
    if (!description || description->size != sizeof(SoundBufferDescription)) return kSoundInvalidParam;
    const SoundBufferDescription& d = *description;
    if (d.flags & kSoundBufferPrimary) {
        if (d.flags != kSoundBufferPrimary || d.bufferBytes != 0 || d.format) return kSoundInvalidParam;
        std::lock_guard<std::mutex> lock(mutex_);
        // There is one primary buffer: further requests return the same object, keep its format
        // and add a reference, each needing its own Release.
        if (!primary_.inUse_) {
            primary_.inUse_ = true;
            primary_.primary_ = true;
            primary_.references_ = 0;
            primary_.format_ = WaveFormat{kWaveFormatPcm, kSoundOutputChannels, kSoundOutputRate,
                                          kSoundOutputRate * 4, 4, kSoundOutputBits, 0};
        }
        ++primary_.references_;
        *buffer = &primary_;
        return kSoundOk;
    }
    if ((d.flags & ~kSoundBufferStatic) != 0 || !d.format) return kSoundInvalidParam;
    if (!CanConvert(*d.format)) return kSoundBadFormat;
    if (d.bufferBytes == 0) return kSoundInvalidParam;
    if (d.bufferBytes > kMaxSoundBufferBytes) return kSoundOutOfMemory;

    // The samples are allocated before the slot is taken, outside the lock the mixing holds.
    std::unique_ptr<uint8_t[]> samples(new (std::nothrow) uint8_t[d.bufferBytes]);
    if (!samples) return kSoundOutOfMemory;
    // A buffer never written sounds as silence in its own format.
    std::memset(samples.get(), d.format->bitsPerSample == 8 ? 128 : 0, d.bufferBytes);

    // If no slot is free, the unique_ptr frees the new samples on the way out.
    std::lock_guard<std::mutex> lock(mutex_);
    for (SoundBuffer& slot : buffers_) {
        if (slot.inUse_) continue;
        slot.inUse_ = true;
        slot.primary_ = false;
        slot.references_ = 1;
        slot.format_ = *d.format;
        slot.format_.extraSize = 0;
        slot.samples_ = std::move(samples);
        slot.bytes_ = d.bufferBytes;
        // Rounds down, so a trailing partial frame is not played.
        slot.frames_ = d.bufferBytes / d.format->blockAlign;
        slot.position_ = 0;
        // Source frames per output frame in 32.32 fixed point: 22050 Hz gives 0x80000000, half a
        // frame, so each source frame spans two output frames. Even at kMaxRate the shifted value
        // fits 64 bits.
        slot.step_ = (static_cast<uint64_t>(d.format->samplesPerSecond) << 32) / kSoundOutputRate;
        slot.playing_ = false;
        slot.locked_ = false;
        slot.lockedPart_ = nullptr;
        *buffer = &slot;
        return kSoundOk;
    }
    return kSoundOutOfMemory;
}

// Choosing the template here, once per buffer and chunk, keeps format tests out of the sample
// loop. The else branches can assume 16 bits or mono because CanConvert admitted nothing else.
void SoundMixer::MixBuffer(SoundBuffer& buffer, int32_t* mix, uint32_t frames) {
    const bool stereo = buffer.format_.channels == 2;
    if (buffer.format_.bitsPerSample == 8) {
        if (stereo) MixBufferFrames<8, 2>(buffer, mix, frames);
        else MixBufferFrames<8, 1>(buffer, mix, frames);
    } else {
        if (stereo) MixBufferFrames<16, 2>(buffer, mix, frames);
        else MixBufferFrames<16, 1>(buffer, mix, frames);
    }
}

void SoundMixer::Mix(int16_t* out, uint32_t frames) {
    // 32-bit totals leave room for the whole pool: 64 buffers at full scale reach about 2.1
    // million. Clipping waits until the sum is complete, so loud sounds of opposite sign can still
    // cancel.
    int32_t mix[kMixChunkFrames * 2];
    std::lock_guard<std::mutex> lock(mutex_);
    while (frames > 0) {
        const uint32_t count = frames < kMixChunkFrames ? frames : kMixChunkFrames;
        std::memset(mix, 0, sizeof(int32_t) * 2 * count);
        for (SoundBuffer& buffer : buffers_) {
            // A locked buffer is skipped without advancing, so its position waits for Unlock.
            if (buffer.inUse_ && buffer.playing_ && !buffer.locked_) MixBuffer(buffer, mix, count);
        }
        for (uint32_t i = 0; i < 2 * count; ++i) out[i] = Saturate(mix[i]);
        out += 2 * count;
        frames -= count;
    }
}

void SoundMixer::AllowPrimaryFormat(bool allowed) {
    std::lock_guard<std::mutex> lock(mutex_);
    primaryFormatAllowed_ = allowed;
}

void SoundMixer::ReleaseAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Resets regardless of outstanding references. Pointers callers still hold lead to unused
    // slots, whose calls are refused until the slot is taken again.
    primary_ = SoundBuffer();
    primary_.mixer_ = this;
    for (SoundBuffer& buffer : buffers_) {
        buffer = SoundBuffer();
        buffer.mixer_ = this;
    }
    // The next opening starts without permission to set the primary format.
    primaryFormatAllowed_ = false;
}
