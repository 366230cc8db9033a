#pragma once
// One row of the high-score table: a name of up to seven characters, the score, the wave reached,
// and the row's displayed line.

#include <cstdint>

#include "frontend/text_box.h"

struct HighScoreEntry {
    char name[8] = {};    // up to 7 characters and a terminating zero
    uint32_t score = 0;
    uint32_t wave = 0;
    TextBox box;          // 23 columns, 1 row, the table's font
};
