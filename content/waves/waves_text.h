#pragma once
// The wave description content/waves/waves.txt, built into the generator.

extern const char kWavesText[];
extern const unsigned long kWavesTextLength;
