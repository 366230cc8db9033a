#pragma once
// One 3D device type a driver offers, as the acceleration list shows it.

#include "platform/guid.h"

constexpr int kDeviceNameSize = 64;  // 63 characters and the terminating zero

struct DeviceEntry {
    char name[kDeviceNameSize] = {};  // "Hardware Renderer", "Hardware T&L", "None", or empty for another type
    Guid guid;
};
