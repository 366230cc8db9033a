#pragma once
// Fills Drivers from the display enumeration: every driver that can be opened, with its name,
// GUID, windowed-drawing flags, its 16-bit 4:3 modes and its device types.

#include <cstdint>

#include "platform/display/display_mode_info.h"
#include "platform/guid.h"
#include "setup/driver_entry.h"

// Forgets the drivers found before, then lists the machine's drivers again.
void EnumerateDrivers();

// The enumeration's steps for one driver, also used by tests that stand in for a machine:
// the name cut to fit (never inside a character); a mode, kept only at 16 bits per pixel with
// width / 4 * 3 == height; a device type, named by its GUID. Modes and devices beyond the
// capacities are ignored. The two callbacks take the DriverEntry as their context and always
// ask for more.
void SetDriverName(DriverEntry& driver, const char* description);
int32_t AddDriverMode(const DisplayModeInfo* mode, void* driver);
int32_t AddDriverDevice(const char* description, const char* name, const Guid& deviceGuid, void* driver);
