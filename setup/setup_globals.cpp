/*
 * Defines the setup tool's shared state, initially without drivers or dialog.
 */
#include "setup/setup_globals.h"

DriverEntry Drivers[kMaxDrivers];
uint32_t DriverCount = 0;
SetupDialog MainDialog;
