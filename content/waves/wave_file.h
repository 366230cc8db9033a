#pragma once
// One wave of the game as it lies in "data\waves\wave.N": five numbers and an 11 x 10 grid of alien
// kinds, 460 bytes, little-endian. The generator encodes these; tests decode them to check the rules.

#include <cstddef>
#include <cstdint>

constexpr int kWaveCount = 49;
constexpr int kWaveRows = 11;     // row 0 is the farthest from the player
constexpr int kWaveColumns = 10;  // column 0 is the leftmost
constexpr int kMaxAliensPerWave = 50;
constexpr int kAlienKinds = 5;    // cell values 1 to 5; 0 is an empty cell
constexpr size_t kWaveFileBytes = 20 + 4 * kWaveRows * kWaveColumns;

struct WaveFile {
    float baseSpeed = 0.0f;           // march speed with every alien alive, units per frame
    float topSpeed = 0.0f;            // speed approached as the aliens die
    uint32_t fireMinInterval = 0;     // frames; formation shots come every [min, max) frames
    uint32_t fireMaxInterval = 0;
    uint32_t diverFireInterval = 0;   // frames between two shots of the diving alien
    uint32_t cells[kWaveRows][kWaveColumns] = {};

    // Number of non-empty cells.
    int AlienCount() const;
    // Writes the file image: the five numbers, then the cells row by row.
    void Encode(uint8_t (&out)[kWaveFileBytes]) const;
    // Reads a file image; false when it is shorter than kWaveFileBytes (bytes after it are ignored).
    bool Decode(const uint8_t* bytes, size_t length);
};

// Hits needed to kill, and points scored, for an alien kind 1 to 5; 0 for anything else.
int AlienKindHits(uint32_t kind);
uint32_t AlienKindScore(uint32_t kind);
