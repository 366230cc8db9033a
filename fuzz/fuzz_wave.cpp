// Feeds arbitrary bytes as a wave file to LoadWaveFile: whatever the file holds, the wave it gives
// has at most one alien per slot, only known alien kinds in its grid, and speeds the formation
// can use (0 to AlienWave::kMaxSpeed, never a NaN).
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>

#include "gameplay/alien_kind.h"
#include "gameplay/alien_wave.h"
#include "gameplay/play_state.h"
#include "gameplay/wave_file.h"
#include "tests/support/fuzz_input_folder.h"

namespace {
bool UsableSpeed(float speed) { return speed >= 0.0f && speed <= AlienWave::kMaxSpeed; }

void ReadWave(const char*) {
    LoadWaveFile(1);
    const AlienWave& wave = GlobalWave;
    if (wave.alienCount > kAlienSlots || wave.aliensLeft != wave.alienCount) std::abort();
    if (!UsableSpeed(wave.baseSpeed) || !UsableSpeed(wave.topSpeed)) std::abort();
    int placed = 0;
    for (int column = 0; column < AlienWave::kColumns; ++column) {
        for (int row = 0; row < AlienWave::kRows; ++row) {
            const uint32_t cell = wave.grid[column][row];
            if (cell == 0) continue;
            if (!FindAlienKind(cell)) std::abort();
            ++placed;
        }
    }
    if (placed != wave.alienCount) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInputFolder::Create("Data/waves/wave.1");
    FuzzInputFolder::Within([] {
        mkdir("Data", 0755);
        mkdir("Data/waves", 0755);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInputFolder::Run(data, size, ReadWave);
    return 0;
}
