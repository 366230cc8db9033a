#pragma once
#include <cstdint>
#include <cstring>

// A 16-byte globally unique identifier in the platform's layout: 32-bit, 16-bit, 16-bit, 8 bytes.
struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    bool operator==(const Guid& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
    bool IsZero() const { return *this == Guid{}; }
};
static_assert(sizeof(Guid) == 16, "GUIDs are 16 bytes");
