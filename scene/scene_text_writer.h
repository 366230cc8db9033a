#pragma once
// Formatted output for scene files. Floats are formatted without the process locale, so a setup
// tool running under a locale with a decimal comma still writes "0.500000".

#include <cstdio>

// value with `decimals` decimals, right-aligned in `width` columns ("%f" is (6, 0), "%6.3f" (3, 6)).
void WriteFixed(FILE* file, float value, int decimals, int width);
