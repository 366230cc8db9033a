// The wave files and the default high-score table of the Data folder.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "content/generators.h"
#include "content/waves/default_high_scores.h"
#include "content/waves/wave_compiler.h"
#include "content/waves/wave_file.h"
#include "content/waves/waves_text.h"
#include "platform/files/data_path.h"

namespace {
const char kHighScorePath[] = "Data/HighScore.dat";


// Writes a whole file through the game's data paths; false, after saying why, when it cannot.
bool WriteDataFile(const char* gamePath, const uint8_t* bytes, size_t size, const char* mode) {
    FILE* file = OpenDataFile(gamePath, mode);
    if (!file) {
        std::fprintf(stderr, "content: cannot create %s\n", gamePath);
        return false;
    }
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) std::fprintf(stderr, "content: cannot write %s\n", gamePath);
    return written && closed;
}

bool CompileWaves(WaveFile (&waves)[kWaveCount]) {
    std::string error;
    if (WaveCompiler::Compile(kWavesText, kWavesTextLength, "content/waves/waves.txt", waves, error))
        return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}
}  // namespace

bool GenerateWaves() {
    WaveFile waves[kWaveCount];
    if (!CompileWaves(waves)) return false;
    if (!MakeDataFolders("Data/waves")) return false;
    for (int i = 0; i < kWaveCount; ++i) {
        uint8_t image[kWaveFileBytes];
        waves[i].Encode(image);
        char path[32];
        std::snprintf(path, sizeof path, "data\\waves\\wave.%d", i + 1);
        if (!WriteDataFile(path, image, sizeof image, "wb")) return false;
    }
    return true;
}

bool GenerateHighScores() {
    // The table belongs to the player once it exists: only a missing one is written, and the
    // exclusive open keeps it so even if one appears meanwhile.
    char host[kMaxDataPath];
    struct stat info;
    if (!ResolveDataPath(kHighScorePath, host, sizeof host)) return false;
    if (lstat(host, &info) == 0) return true;
    WaveFile waves[kWaveCount];
    if (!CompileWaves(waves)) return false;
    if (!MakeDataFolders("Data")) return false;
    HighScoreRow rows[kHighScoreRows];
    DefaultHighScores::Build(waves, rows);
    uint8_t image[kHighScoreFileBytes];
    DefaultHighScores::Encode(rows, image);
    return WriteDataFile(kHighScorePath, image, sizeof image, "wbx");
}
