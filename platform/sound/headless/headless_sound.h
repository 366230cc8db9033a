#pragma once
// The headless sound back end's controls, for tests and tools. Linked with
// quorvik_sound_headless instead of quorvik_sound_sdl: the sound output then has no device and
// mixes only when asked, so a test can read exactly what would have reached the speaker.

#include <cstdint>

class HeadlessSound {
public:
    // Mixes the next `frames` stereo frames (left first) of everything playing and returns them;
    // they stay valid until the next Mix. nullptr while no sound output is open.
    // Allocates its result buffer as it grows: for tests and tools, not for play.
    static const int16_t* Mix(uint32_t frames);

    // While set, CreateSoundOutput fails as on a machine without an audio device.
    static void SimulateMissingDevice(bool missing);
};
