#pragma once
// Who a display driver is, as the setup tool lists it.

struct DisplayDriverIdentity {
    char driver[512] = {};       // the driver's file-like name
    char description[512] = {};  // the display's name, unique among the displays
};
