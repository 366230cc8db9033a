#pragma once
// A display driver's identity as the setup tool lists it.
struct DisplayIdentifier {
    char driver[512] = {};
    char description[512] = {};
};
