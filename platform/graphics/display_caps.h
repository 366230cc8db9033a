#pragma once
#include <cstdint>

// A display driver's capabilities; only what the setup tool reads is filled.
struct DisplayCaps {
    uint32_t size = 0;   // sizeof(DisplayCaps)
    uint32_t caps = 0;
    uint32_t caps2 = 0;  // kDisplayCaps2CanRenderWindowed
};
