#pragma once
// Display enumeration for the setup tool: the display drivers of the machine (one per display),
// each with its identity, its capabilities, its modes and the 3D device types it offers.
//
// - Drivers: the primary display first, reported without a GUID as the primary driver is; every
//   other display with a GUID made from its name, stable from run to run.
// - Modes: every common 4:3 size from 640 x 480 up that fits the display, each at 16 bits per
//   pixel (the game draws 16-bit whatever the desktop's depth; full screen scales to the desktop).
// - Device types: the software device only (kRgbDeviceGuid): there is no hardware path.
// - Windowed rendering: possible on every display (both capability sets say so).
//
// Back ends, chosen at link time: quorvik_display_sdl (SDL2's displays, video started on first
// use) and quorvik_display_headless (a fixed list a test can replace through HeadlessDisplays,
// platform/display/headless/headless_displays.h). Without a display device the list call fails
// with kDisplayErrNoSupport and reports nothing.

#include <cstdint>

#include "platform/display/display_driver_caps.h"
#include "platform/display/display_driver_identity.h"
#include "platform/display/display_mode_info.h"
#include "platform/display/display_result.h"
#include "platform/guid.h"

// ListDisplayDrivers flag: report the displays after the primary one too (platform value 1; the
// setup tool passes 7, the other two bits change nothing here).
constexpr uint32_t kListAttachedSecondaryDisplays = 0x1;

// Called for each driver: `guid` nullptr for the primary display driver; return kDisplayListContinue
// or kDisplayListStop.
using DisplayDriverListCallback = int32_t (*)(const Guid* guid, const char* description, const char* name,
                                              void* context);
using DisplayModeListCallback = int32_t (*)(const DisplayModeInfo* mode, void* context);
using DeviceTypeListCallback = int32_t (*)(const char* description, const char* name, const Guid& deviceGuid,
                                           void* context);

constexpr int kMaxDisplayDrivers = 4;  // open at one time

class DisplayDriver {
public:
    // kDisplayErrInvalidParams for a null `out`.
    DisplayResult GetIdentifier(DisplayDriverIdentity* out, uint32_t flags) const;
    // Either pointer may be nullptr; a given one must have `size` set to sizeof(DisplayDriverCaps)
    // (else kDisplayErrInvalidParams).
    DisplayResult GetCaps(DisplayDriverCaps* driver, DisplayDriverCaps* emulation) const;
    // Reports the modes, smallest first, until the callback stops.
    DisplayResult EnumModes(uint32_t flags, DisplayModeListCallback callback, void* context) const;
    // Reports the 3D device types (one: "RGB Emulation", kRgbDeviceGuid).
    DisplayResult EnumDeviceTypes(DeviceTypeListCallback callback, void* context) const;
    // Which display (0 the primary).
    int DisplayIndex() const { return display_; }
    // Frees the driver; the pointer is dead afterwards. Returns 0.
    uint32_t Release();

private:
    friend DisplayResult CreateDisplayDriver(const Guid*, DisplayDriver**);
    bool used_ = false;
    int display_ = 0;
    int32_t width_ = 0, height_ = 0;
    DisplayDriverIdentity identity_;
};

// Lists the drivers (see above). kDisplayErrNoSupport without a display device,
// kDisplayErrInvalidParams without a callback.
DisplayResult ListDisplayDrivers(DisplayDriverListCallback callback, void* context, uint32_t flags);

// Opens the driver of `driverGuid` (nullptr or all zero: the primary). kDisplayErrInvalidGuid
// for a GUID no display has (a display unplugged since the setup tool ran), kDisplayErrNoSupport
// without a display device, kDisplayErrOutOfMemory when kMaxDisplayDrivers are open.
DisplayResult CreateDisplayDriver(const Guid* driverGuid, DisplayDriver** out);

// The display a driver GUID names (nullptr or all zero: 0), or -1 when none does.
int FindDisplayIndex(const Guid* driverGuid);
