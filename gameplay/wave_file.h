#pragma once
// Reading "data\waves\wave.N" into GlobalWave.

#include <cstddef>
#include <cstdint>

// Bytes of a complete wave file: five 4-byte numbers, then 11 rows of 10 cells of 4 bytes.
constexpr size_t kWaveFileSize = 20 + 4 * 11 * 10;

// Clears the grid and reads the wave file of `number`: its speeds, fire intervals and cells, and
// draws the march direction. The file is outside input and never stops the game: a file that is
// missing or empty gives a wave with no alien; a short one keeps the values it holds whole, the
// rest read as 0 (an empty cell); a cell outside 1 to 5 is an empty cell; cells after the 50th
// alien are left empty; a speed that is negative or not a number reads as 0, one above
// AlienWave::kMaxSpeed (or infinite) as that maximum; a fire interval above
// AlienWave::kMaxFireInterval frames (30 seconds, which no real wave comes near) reads as that
// maximum.
void LoadWaveFile(uint32_t number);
