#pragma once
// A sound buffer of the sound output: either the primary buffer (the output itself: it holds no
// samples, only the output format) or a static secondary buffer that holds one sound's samples in
// their own PCM format. Secondary buffers are converted to the output format while they are mixed,
// so their contents stay exactly as written.
//
// Calls may come from the game thread while the output mixes on its own thread; every call is
// safe against the mixing. A released buffer answers every call with kSoundInvalidCall.

#include <cstdint>
#include <memory>

#include "platform/sound/wave_format.h"

// SoundBufferDescription::flags
constexpr uint32_t kSoundBufferPrimary = 0x1;  // the output itself: no samples, no format given
constexpr uint32_t kSoundBufferStatic = 0x2;   // written once after creation, then played
// SoundBuffer::Lock flags
constexpr uint32_t kSoundLockEntireBuffer = 0x2;  // ignore offset and size: lock all of it
// SoundBuffer::GetStatus bits
constexpr uint32_t kSoundStatusPlaying = 0x1;
// SoundOutput::SetCooperativeLevel levels
constexpr uint32_t kSoundLevelNormal = 1;
constexpr uint32_t kSoundLevelPriority = 2;  // needed to set the primary format

// The largest secondary buffer: far above any sound effect (three minutes of CD-quality stereo),
// and a bound on what a damaged file's declared data size can make the mixer allocate.
constexpr uint32_t kMaxSoundBufferBytes = 32u << 20;

// What to create. `size` must be sizeof(SoundBufferDescription): a record that was not filled in
// is refused rather than guessed at.
struct SoundBufferDescription {
    uint32_t size;
    uint32_t flags;              // kSoundBufferPrimary, or kSoundBufferStatic (or 0) for secondary
    uint32_t bufferBytes;        // secondary: 1 to kMaxSoundBufferBytes; primary: 0
    uint32_t reserved;           // 0
    const WaveFormat* format;    // secondary: the samples' format (copied); primary: nullptr
};

class SoundMixer;

class SoundBuffer {
public:
    // Primary buffer only: sets the output format. Only the output's own format (44100 Hz,
    // 16-bit, stereo PCM) is taken; it needs the priority cooperative level.
    int32_t SetFormat(const WaveFormat* format);

    // Secondary only. Hands out the bytes from `offset` for `bytes` bytes (the whole buffer with
    // kSoundLockEntireBuffer): the first part in part1/bytes1, and the part wrapped round to the
    // start in part2/bytes2 (nullptr/0 when nothing wraps; without part2 the lock stops at the end).
    // A locked buffer is silent in the mix until Unlock.
    int32_t Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                 uint32_t* bytes2, uint32_t flags);
    // Ends the lock; part1 must be the pointer Lock gave.
    int32_t Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);

    // Secondary only. Moves the play position to `position` bytes (rounded down to a whole frame;
    // must lie inside the buffer). Works while playing: the next mixed frame is read from there.
    int32_t SetCurrentPosition(uint32_t position);
    // Starts playing from the current position, once, to the end of the buffer, where it stops and
    // the position returns to 0. On a buffer that is playing it changes nothing. `flags` must be 0
    // (no looping); the first two arguments are ignored. The primary buffer always plays.
    int32_t Play(uint32_t reserved, uint32_t priority, uint32_t flags);
    // kSoundStatusPlaying while playing, else 0.
    int32_t GetStatus(uint32_t* status);

    // Drops one reference; at none the buffer and its samples are gone. Returns the references
    // left; 0 for a buffer already released.
    uint32_t Release();

private:
    friend class SoundMixer;
    template <int Bits, int Channels>
    friend void MixBufferFrames(SoundBuffer& buffer, int32_t* mix, uint32_t frames);

    SoundMixer* mixer_ = nullptr;
    bool inUse_ = false;
    bool primary_ = false;
    uint32_t references_ = 0;
    WaveFormat format_{};
    std::unique_ptr<uint8_t[]> samples_;
    uint32_t bytes_ = 0;
    uint32_t frames_ = 0;
    uint64_t position_ = 0;      // frames, 32.32 fixed point
    uint64_t step_ = 0;          // source frames per output frame, 32.32 fixed point
    bool playing_ = false;
    bool locked_ = false;
    void* lockedPart_ = nullptr;
};
