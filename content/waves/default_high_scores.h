#pragma once
// The high-score table a new player finds: ten rows of names, scores and waves, each score one a
// player can really make by the wave shown (all the aliens of the earlier waves and part of that
// one), so the table can be beaten from the first games on.

#include <cstdint>

#include "content/waves/wave_file.h"

constexpr int kHighScoreRows = 10;
constexpr int kHighScoreNameBytes = 7;
constexpr int kHighScoreRecordBytes = kHighScoreNameBytes + 4 + 4;
constexpr int kHighScoreFileBytes = kHighScoreRows * kHighScoreRecordBytes;

struct HighScoreRow {
    char name[kHighScoreNameBytes + 1] = {};  // up to 7 characters
    uint32_t score = 0;
    uint32_t wave = 0;
};

struct DefaultHighScores {
    // Fills the ten rows, best first, from the waves the game will play.
    static void Build(const WaveFile (&waves)[kWaveCount], HighScoreRow (&rows)[kHighScoreRows]);
    // The file image of "Data/HighScore.dat": per row the name in 7 bytes padded with zeros, then
    // the score and the wave, 32-bit little-endian.
    static void Encode(const HighScoreRow (&rows)[kHighScoreRows], uint8_t (&out)[kHighScoreFileBytes]);
};
