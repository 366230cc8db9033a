/*
 * Turns a wave's file into the grid, speeds and fire intervals of GlobalWave. The bytes go into a
 * local buffer first, and each number is then taken from it through Word, so a short or absent
 * file needs no branch of its own. Numbers are clamped and cells checked for a known kind before
 * they are stored.
 */
#include "gameplay/wave_file.h"

#include <cstdio>
#include <cstring>

#include "gameplay/alien_kind.h"
#include "gameplay/alien_wave.h"
#include "gameplay/play_state.h"
#include "math/game_random.h"
#include "platform/files/data_path.h"

namespace {
constexpr size_t kHeaderWords = 5;

// The little-endian 4-byte value `index` of the file, or 0 when the file ends before it.
uint32_t Word(const uint8_t* bytes, size_t length, size_t index) {
    const size_t at = index * 4;
    // A value cut by the end counts as absent: with 34 bytes, the fourth cell at offset 32 would
    // need 36, so it reads 0. This also keeps the unfilled part of the caller's buffer from being
    // read.
    if (at + 4 > length) return 0;
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

float SafeSpeed(uint32_t bits) {
    float speed;
    std::memcpy(&speed, &bits, sizeof speed);
    // Written as a negation because every ordered comparison with NaN is false.
    if (!(speed >= 0.0f)) return 0.0f;   // negative or not a number
    if (speed > AlienWave::kMaxSpeed) return AlienWave::kMaxSpeed;
    return speed;
}

uint32_t SafeInterval(uint32_t frames) {
    return frames < AlienWave::kMaxFireInterval ? frames : AlienWave::kMaxFireInterval;
}
}  // namespace

void LoadWaveFile(uint32_t number) {
    AlienWave& wave = GlobalWave;
    std::memset(wave.grid, 0, sizeof wave.grid);
    wave.alienCount = 0;

    uint8_t bytes[kWaveFileSize];
    size_t length = 0;
    char path[32];
    std::snprintf(path, sizeof path, "data\\waves\\wave.%u", number);
    if (FILE* file = OpenDataFile(path, "rb")) {
        length = std::fread(bytes, 1, sizeof bytes, file);
        std::fclose(file);
    }

    wave.baseSpeed = SafeSpeed(Word(bytes, length, 0));
    wave.topSpeed = SafeSpeed(Word(bytes, length, 1));
    wave.fireMinInterval = SafeInterval(Word(bytes, length, 2));
    wave.fireMaxInterval = SafeInterval(Word(bytes, length, 3));
    wave.diverFireInterval = SafeInterval(Word(bytes, length, 4));
    for (int row = 0; row < AlienWave::kRows; ++row) {
        for (int column = 0; column < AlienWave::kColumns; ++column) {
            const uint32_t cell = Word(bytes, length, kHeaderWords + static_cast<size_t>(row * 10 + column));
            if (!FindAlienKind(cell) || wave.alienCount >= kAlienSlots) continue;
            // The file runs row by row, but the grid is indexed column first.
            wave.grid[column][row] = cell;
            ++wave.alienCount;
        }
    }
    wave.aliensLeft = wave.alienCount;
    wave.origin.Set(-45.0f, 0.0f, 60.0f, 0.0f);
    // Takes exactly one draw per load: remainders 501 to 999 give +x, 0 to 500 give -x.
    wave.marchDirection.Set(GameRandom::Next() % 1000 > 500 ? 1.0f : -1.0f, 0.0f, 0.0f, 0.0f);
}
