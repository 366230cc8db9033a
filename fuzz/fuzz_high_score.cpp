// Feeds arbitrary bytes as the high-score file to HighScoreTable::Load (which lays out every row's
// text, a seven-byte name with no terminator included), then saves the table and loads it again:
// the rows must come back as they were, and the bytes after the ten records must be kept.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/high_score_table.h"
#include "tests/support/fuzz_input_folder.h"

namespace {
constexpr size_t kTableBytes = kHighScoreRows * kHighScoreRecordSize;

HighScoreTable gTable;
HighScoreTable gReloaded;
uint8_t gSaved[4096];

size_t ReadBack(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) std::abort();
    const size_t got = std::fread(gSaved, 1, sizeof gSaved, file);
    std::fclose(file);
    return got;
}

const uint8_t* gInput = nullptr;
size_t gInputSize = 0;

void ReadTable(const char* path) {
    gTable.Load(nullptr);
    if (!gTable.Save()) std::abort();
    const size_t saved = ReadBack(path);
    // The save keeps what followed the records (up to what this check reads back).
    if (gInputSize > kTableBytes) {
        const size_t tail = gInputSize - kTableBytes;
        const size_t compared = tail < sizeof gSaved - kTableBytes ? tail : sizeof gSaved - kTableBytes;
        if (saved < kTableBytes + compared ||
            std::memcmp(gSaved + kTableBytes, gInput + kTableBytes, compared) != 0) {
            std::abort();
        }
    }
    gReloaded.Load(nullptr);
    for (int i = 0; i < kHighScoreRows; ++i) {
        const HighScoreEntry& a = gTable.rows[i];
        const HighScoreEntry& b = gReloaded.rows[i];
        if (std::memcmp(a.name, b.name, sizeof a.name) != 0 || a.score != b.score || a.wave != b.wave) std::abort();
    }
    gReloaded.ReleaseRows();
    gTable.ReleaseRows();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInputFolder::Create(kHighScorePath);
    FuzzInputFolder::Within([] { mkdir("Data", 0755); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gInput = data;
    gInputSize = size;
    FuzzInputFolder::Run(data, size, ReadTable);
    return 0;
}
