#pragma once
// A point in pixels (client or desktop coordinates, as the operation says).

#include <cstdint>

struct WindowPoint {
    int32_t x = 0;
    int32_t y = 0;
};
