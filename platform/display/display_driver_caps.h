#pragma once
// A display driver's capabilities; only what the setup tool reads is filled.

#include <cstdint>

// caps2 bit: the driver can draw 3D into a window (platform value).
constexpr uint32_t kDisplayDriverCanRenderWindowed = 0x80000;

struct DisplayDriverCaps {
    uint32_t size = sizeof(DisplayDriverCaps);  // set by the caller
    uint32_t caps = 0;
    uint32_t caps2 = 0;
};
