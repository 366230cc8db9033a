#pragma once
// The setup tool's globals. The enumeration (driver_enumeration.h) alone writes Drivers and
// DriverCount, once before the dialog exists; MainDialog's own operations write MainDialog.

#include <cstdint>

#include "setup/driver_entry.h"
#include "setup/setup_dialog.h"

constexpr uint32_t kMaxDrivers = 32;

extern DriverEntry Drivers[kMaxDrivers];
extern uint32_t DriverCount;
extern SetupDialog MainDialog;
