#pragma once
// "velmora_init" chunk: the display configuration written by the setup tool and obeyed by the
// game. It owns no memory.

#include <cstdint>
#include <cstdio>

#include "platform/guid.h"

class SceneTextReader;

inline constexpr char kSetupKeyword[] = "velmora_init";

struct SetupRecord {
    Guid displayDriverGuid;   // all zero for the primary display driver
    Guid deviceGuid;          // the chosen device type
    int32_t windowed = 0;     // 1 window, 0 full screen
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0; // always 16

    // The primary display driver, `device`, window (1) or full screen (0), the size, 16 bits a
    // pixel.
    static SetupRecord ForMode(const Guid& device, int32_t windowed, int32_t width, int32_t height);

    bool Read(SceneTextReader& reader);
    void Write(FILE* file) const;
};
