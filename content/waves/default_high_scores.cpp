/*
 * Works out the default scores from the waves themselves, so the table follows when the waves
 * change. Build gives each row the full points of the earlier waves plus a reachable part of its
 * last one, and Encode then lays the finished rows out as bytes.
 */
#include "content/waves/default_high_scores.h"

#include <cstring>

namespace {
// Each row: who, the wave the game ended on, and the share of that wave's points scored.
struct DefaultRow {
    const char* name;
    uint32_t wave;
    int percentOfWave;
};
// Waves count from 1 and must not exceed kWaveCount, since Build indexes with them. Falling wave
// numbers keep the scores in order, best first.
const DefaultRow kDefaults[kHighScoreRows] = {
    {"NOVA", 12, 60},  {"ORBIT", 10, 70}, {"LYRA", 9, 40},   {"PULSAR", 8, 50}, {"COMET", 7, 30},
    {"VEGA", 6, 50},   {"QUASAR", 5, 40}, {"ZENITH", 4, 50}, {"ASTRO", 3, 30},  {"NEBULA", 2, 50},
};

uint32_t WavePoints(const WaveFile& wave) {
    uint32_t points = 0;
    for (const auto& row : wave.cells)
        for (uint32_t cell : row) points += AlienKindScore(cell);
    return points;
}

// The largest total of some of the wave's aliens that does not exceed `limit`: points a game can
// really have scored in that wave.
uint32_t ReachablePoints(const WaveFile& wave, uint32_t limit) {
    constexpr uint32_t kMaxPoints = kMaxAliensPerWave * 50;
    if (limit > kMaxPoints) limit = kMaxPoints;
    // Only total 0 starts as reachable: no alien shot.
    bool reachable[kMaxPoints + 1] = {true};
    for (const auto& row : wave.cells)
        for (uint32_t cell : row) {
            const uint32_t points = AlienKindScore(cell);
            // With zero points the unsigned countdown below would never end.
            if (points == 0) continue;
            // Counting down uses each alien once; counting up, a single 30-point alien would also
            // mark 60.
            for (uint32_t total = limit; total >= points; --total)
                reachable[total] = reachable[total] || reachable[total - points];
        }
    // Stops at 0 at the latest. Aliens worth 20 and 30 with a limit of 45 give 30.
    uint32_t best = limit;
    while (!reachable[best]) --best;
    return best;
}

void Put32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}
}  // namespace

void DefaultHighScores::Build(const WaveFile (&waves)[kWaveCount], HighScoreRow (&rows)[kHighScoreRows]) {
    for (int i = 0; i < kHighScoreRows; ++i) {
        const DefaultRow& d = kDefaults[i];
        HighScoreRow& row = rows[i];
        row = HighScoreRow{};
        // The row was just zeroed and its name has one byte more than is copied, so it stays
        // terminated.
        std::strncpy(row.name, d.name, kHighScoreNameBytes);
        row.wave = d.wave;
        uint32_t score = 0;
        for (uint32_t w = 1; w < d.wave; ++w) score += WavePoints(waves[w - 1]);
        const WaveFile& last = waves[d.wave - 1];
        // Multiplies before dividing, so whole-number division does not lose the share: 30% of 500
        // is 150.
        score += ReachablePoints(last, WavePoints(last) * static_cast<uint32_t>(d.percentOfWave) / 100);
        row.score = score;
    }
}

void DefaultHighScores::Encode(const HighScoreRow (&rows)[kHighScoreRows],
                               uint8_t (&out)[kHighScoreFileBytes]) {
    std::memset(out, 0, sizeof out);
    for (int i = 0; i < kHighScoreRows; ++i) {
        uint8_t* record = out + i * kHighScoreRecordBytes;
        // A 7-character name fills its field with no terminator; shorter ones keep the zeros set
        // above.
        std::memcpy(record, rows[i].name, strnlen(rows[i].name, kHighScoreNameBytes));
        Put32(record + kHighScoreNameBytes, rows[i].score);
        Put32(record + kHighScoreNameBytes + 4, rows[i].wave);
    }
}
