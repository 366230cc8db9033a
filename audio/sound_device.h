#pragma once
// The game's one sound output with its primary buffer set to 44100 Hz, 16-bit stereo. Created
// once at start-up after the window exists and released at shutdown after every SoundEffect: the
// effects' buffers are made through it and go with it.
//
// Without an audio device Create fails and the device stays empty; the game then runs silent,
// every effect's Load and Play doing nothing.

#include <cstdint>

#include "platform/window/window_handle.h"

class SoundBuffer;
class SoundOutput;

struct SoundDevice {
    SoundOutput* output = nullptr;   // the output object; nullptr when not created
    SoundBuffer* primary = nullptr;  // the primary buffer; nullptr when not created

    // Opens the default output at the priority level for `window` and sets the primary format.
    // 0, or the negative status of the step that failed; a failure releases what the earlier
    // steps made, so the device is either whole or empty. On a device already created it changes
    // nothing and returns kSoundAllocated.
    int32_t Create(WindowHandle window);

    // Releases the primary buffer, then the output (and with it any buffer still alive). Harmless
    // when never created or already released.
    void Release();

    // The output effects make their buffers through; nullptr when the game is silent.
    SoundOutput* Output() const { return output; }
};
