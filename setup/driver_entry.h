#pragma once
// One display driver of the machine as the enumeration found it: its name and GUID, whether it
// can draw 3D into a window, and the modes and device types it offers, in the order reported.
// Whatever is reported beyond the capacities is ignored.

#include <cstdint>

#include "platform/guid.h"
#include "setup/device_entry.h"
#include "setup/mode_entry.h"

constexpr int kDriverNameSize = 64;  // 63 characters and the terminating zero
constexpr uint32_t kMaxDriverModes = 255;
constexpr uint32_t kMaxDriverDevices = 8;

struct DriverEntry {
    char name[kDriverNameSize] = {};
    Guid guid;  // all zero for the primary display driver
    uint8_t hardwareWindowed = 0;
    uint8_t emulationWindowed = 0;
    ModeEntry modes[kMaxDriverModes];
    uint32_t modeCount = 0;
    DeviceEntry devices[kMaxDriverDevices];
    uint32_t deviceCount = 0;
};
