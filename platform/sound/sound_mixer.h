#pragma once
// The mixer shared by both sound back ends: a fixed pool of buffers, and the sum of every playing
// buffer converted to the output format, 44100 Hz 16-bit stereo, with saturation. The SDL back end
// calls Mix from its audio callback, the headless one when a test asks for samples; the game
// thread creates, plays and releases buffers meanwhile, so one mutex guards the pool.
// Nothing is allocated while mixing; samples are allocated when a buffer is created. That memory
// is the platform's, not the game's: like a system mixer's, it is not counted by the game's
// allocation tracker.

#include <array>
#include <cstdint>
#include <mutex>

#include "platform/sound/sound_buffer.h"

constexpr uint32_t kSoundOutputRate = 44100;
constexpr uint16_t kSoundOutputChannels = 2;
constexpr uint16_t kSoundOutputBits = 16;
constexpr int kMaxSoundBuffers = 64;  // secondary buffers alive at once

class SoundMixer {
public:
    SoundMixer();

    // A new buffer in the first free slot (index order). Refuses a malformed description
    // (kSoundInvalidParam), a format the mixer cannot convert (kSoundBadFormat), and a full pool
    // or a failed allocation (kSoundOutOfMemory). *buffer is nullptr on failure.
    int32_t CreateBuffer(const SoundBufferDescription* description, SoundBuffer** buffer);

    // Writes `frames` stereo frames (left first) of all playing, unlocked buffers to `out`, and
    // advances them; a buffer that reaches its end stops. Silence when nothing plays.
    void Mix(int16_t* out, uint32_t frames);

    // Whether the primary format may be set (the priority cooperative level was granted).
    void AllowPrimaryFormat(bool allowed);

    // Releases every buffer, as when the output closes. Not to be called while Mix may run.
    void ReleaseAll();

    // True for a PCM format of 8 or 16 bits, 1 or 2 channels, 100 to 200000 frames per second and
    // a block size that matches them.
    static bool CanConvert(const WaveFormat& format);

private:
    friend class SoundBuffer;
    void MixBuffer(SoundBuffer& buffer, int32_t* mix, uint32_t frames);

    std::mutex mutex_;
    bool primaryFormatAllowed_ = false;
    SoundBuffer primary_;
    std::array<SoundBuffer, kMaxSoundBuffers> buffers_;
};
