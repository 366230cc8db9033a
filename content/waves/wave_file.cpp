/*
 * Converts a wave between its record and its 460-byte file image, and answers small questions
 * about alien kinds. Encode and Decode walk the same offsets, five 4-byte values and then the
 * cells, so a change to one must be made in the other. Neither checks the playing rules.
 */
#include "content/waves/wave_file.h"

#include <cstring>

namespace {
// Shifting fixes the byte order on any machine: 60 becomes 3C 00 00 00.
void Put32(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value >> 16);
    out[3] = static_cast<uint8_t>(value >> 24);
}

uint32_t Get32(const uint8_t* in) {
    // The casts come before the shifts because a byte is otherwise promoted to signed int, where
    // << 24 can reach the sign bit.
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
           static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
}

// memcpy copies the bits without breaking the aliasing rules, as a pointer cast would.
uint32_t FloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float BitsFloat(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
}  // namespace

int WaveFile::AlienCount() const {
    int count = 0;
    for (const auto& row : cells)
        for (uint32_t cell : row) count += cell != 0;
    return count;
}

void WaveFile::Encode(uint8_t (&out)[kWaveFileBytes]) const {
    Put32(out + 0, FloatBits(baseSpeed));
    Put32(out + 4, FloatBits(topSpeed));
    Put32(out + 8, fireMinInterval);
    Put32(out + 12, fireMaxInterval);
    Put32(out + 16, diverFireInterval);
    // Row 2, column 3 lands at 20 + 4 * 23 = 112.
    uint8_t* cell = out + 20;
    for (const auto& row : cells)
        for (uint32_t value : row) {
            Put32(cell, value);
            cell += 4;
        }
}

bool WaveFile::Decode(const uint8_t* bytes, size_t length) {
    // A refused image leaves the record unchanged.
    if (!bytes || length < kWaveFileBytes) return false;
    baseSpeed = BitsFloat(Get32(bytes + 0));
    topSpeed = BitsFloat(Get32(bytes + 4));
    fireMinInterval = Get32(bytes + 8);
    fireMaxInterval = Get32(bytes + 12);
    diverFireInterval = Get32(bytes + 16);
    const uint8_t* cell = bytes + 20;
    for (auto& row : cells)
        for (uint32_t& value : row) {
            value = Get32(cell);
            cell += 4;
        }
    return true;
}

// The bound check keeps unknown kinds from reading past the table.
int AlienKindHits(uint32_t kind) {
    static const int kHits[kAlienKinds + 1] = {0, 1, 2, 1, 2, 1};
    return kind <= kAlienKinds ? kHits[kind] : 0;
}

uint32_t AlienKindScore(uint32_t kind) { return kind <= kAlienKinds ? kind * 10 : 0; }
