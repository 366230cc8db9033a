#pragma once
// Results of the sound calls: 0 for success, a negative code for each failure, so a caller may
// test `status < 0` alone.

#include <cstdint>

constexpr int32_t kSoundOk = 0;
// No audio device: the system has none, or it could not be opened.
constexpr int32_t kSoundNoDriver = static_cast<int32_t>(0x8A5D0001u);
// A null or malformed argument, an unknown flag or an offset outside the buffer.
constexpr int32_t kSoundInvalidParam = static_cast<int32_t>(0x8A5D0002u);
// A sample format the mixer cannot convert (not PCM, not 8 or 16 bits, not mono or stereo, a rate
// out of range, an inconsistent block size), or a primary format other than the output's.
constexpr int32_t kSoundBadFormat = static_cast<int32_t>(0x8A5D0003u);
// No free buffer slot, a buffer larger than the mixer takes, or no memory for the samples.
constexpr int32_t kSoundOutOfMemory = static_cast<int32_t>(0x8A5D0004u);
// A call that does not fit the object's state (a released buffer, locking the primary buffer).
constexpr int32_t kSoundInvalidCall = static_cast<int32_t>(0x8A5D0005u);
// Setting the primary format without the priority cooperative level.
constexpr int32_t kSoundPriorityLevelNeeded = static_cast<int32_t>(0x8A5D0006u);
// A sound output is already open: the process has one.
constexpr int32_t kSoundAllocated = static_cast<int32_t>(0x8A5D0007u);
