#pragma once
// What the common display enumeration asks of its back end (SDL or headless).

#include <cstddef>
#include <cstdint>

// The number of displays; 0 when there is no display device.
int DisplayBackEndCount();
// A display's name and desktop size; false for an index out of range.
bool DisplayBackEndInfo(int index, char* name, size_t nameSize, int32_t* width, int32_t* height);
