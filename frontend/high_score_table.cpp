/*
 * Keeps ten results in memory, in the file and as lines of text on the screen. Load decodes the
 * records and prepares the row boxes; Insert shifts lower results down and opens the name entry;
 * DrawScreen then takes typed characters frame by frame until Enter stores the name and saves.
 * Insert and DrawScreen share NameEntrySlot and NameEntryText, which keep the entry open between
 * frames. Code that changes a row's name, score or wave must call FormatRow afterwards, because
 * drawing uses only the box's text.
 */
#include "frontend/high_score_table.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "frontend/bitmap_font.h"
#include "frontend/frontend_globals.h"
#include "input/input_globals.h"
#include "platform/files/data_file_read.h"
#include "platform/files/data_path.h"
#include "platform/files/file_replacement.h"
#include "render/render_globals.h"

namespace {
constexpr int kTableSize = kHighScoreRows * kHighScoreRecordSize;
constexpr uint8_t kEnter = 13;
constexpr char kNoName[] = "~~~    ";

// Assembles the bytes by shifts, lowest first, so the file layout does not depend on the machine's
// byte order or alignment: bytes 2C 01 00 00 give 300.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
void WriteU32(uint8_t* p, uint32_t value) {
    for (int b = 0; b < 4; ++b) p[b] = static_cast<uint8_t>(value >> (8 * b));
}

// The negated test also catches NaN, which fails both comparisons; converting an out-of-range
// float to an integer would be undefined.
int16_t Truncate16(float value) {
    if (!(value > -32768.0f && value < 32768.0f)) return 0;
    return static_cast<int16_t>(value);
}

// The new file: the ten records, then whatever the old file held after its first 150 bytes.
bool WriteTable(FILE* out, const void* context) {
    const uint8_t* records = static_cast<const uint8_t*>(context);
    if (std::fwrite(records, 1, kTableSize, out) != static_cast<size_t>(kTableSize)) return false;
    // The tail comes from the file still in place, so it must be copied before the replacement
    // takes over the name.
    FILE* old = OpenDataFile(kHighScorePath, "rb");
    if (!old) return true;
    bool copied = true;
    if (std::fseek(old, kTableSize, SEEK_SET) == 0) {
        char buffer[4096];
        size_t n;
        while (copied && (n = std::fread(buffer, 1, sizeof buffer, old)) > 0) {
            copied = std::fwrite(buffer, 1, n, out) == n;
        }
        // A read of 0 bytes means either the end or an error; failing here keeps a cut-short tail
        // from replacing the full one.
        if (std::ferror(old)) copied = false;
    }
    std::fclose(old);
    return copied;
}
}  // namespace

void HighScoreTable::FormatRow(int i) {
    HighScoreEntry& row = rows[i];
    // A character the fonts do not draw (a control character in an edited or damaged file) shows
    // as a blank, so a line feed in a name never breaks the table's layout. The name keeps its
    // bytes: the save writes them back as they were read.
    if (!GlobalCharacterMap.built) GlobalCharacterMap.Build();
    char shown[kHighScoreNameSize + 1] = {};
    for (int k = 0; k < kHighScoreNameSize && row.name[k] != '\0'; ++k) {
        shown[k] = GlobalCharacterMap.Draws(static_cast<uint8_t>(row.name[k])) ? row.name[k] : ' ';
    }
    char line[64];
    // The widths are minimums: the usual line is 21 characters, and two ten-digit numbers make it
    // 32, still within the buffer.
    std::snprintf(line, sizeof line, "%2d %-7s %7" PRIu32 " %2" PRIu32, i + 1, shown, row.score, row.wave);
    row.box.Clear();
    row.box.Append(line);
}

void HighScoreTable::Load(BitmapFont* font) {
    uint8_t bytes[kTableSize] = {};
    size_t got = 0;
    int error = 0;
    fileUnreadable = ReadDataFileStart(kHighScorePath, bytes, sizeof bytes, &got, &error) == DataFileRead::Unreadable;
    if (fileUnreadable) {
        std::fprintf(stderr,
                     "The high-score table %s could not be read (%s): this session plays with an empty table "
                     "and will not save it, so the file is left as it is.\n",
                     kHighScorePath, std::strerror(error));
    }
    const float cellWidth = font ? font->cellWidth : 0.0f;
    const float cellHeight = font ? font->cellHeight : 0.0f;
    const int16_t left = Truncate16((ScreenWidth - 22.0f * cellWidth) / 2.0f);
    const int16_t base = Truncate16((ScreenHeight - 10.0f * cellHeight) / 2.0f);
    for (int i = 0; i < kHighScoreRows; ++i) {
        HighScoreEntry& row = rows[i];
        std::memset(row.name, 0, sizeof row.name);
        row.score = row.wave = 0;
        // Only a whole record is taken: a torn one is no result.
        if (got >= static_cast<size_t>((i + 1) * kHighScoreRecordSize)) {
            // With 40 bytes read, rows 0 and 1 need 15 and 30 and are filled; row 2 needs 45 and
            // stays empty.
            const uint8_t* record = bytes + i * kHighScoreRecordSize;
            // Seven bytes go into an eight-byte field cleared above, so the name ends in a zero
            // even when all seven are used.
            std::memcpy(row.name, record, kHighScoreNameSize);
            row.score = ReadU32(record + 7);
            row.wave = ReadU32(record + 11);
        }
        row.box.Init(left, Truncate16(static_cast<float>(base) + static_cast<float>(i) * cellHeight), 23, 1, font);
        FormatRow(i);
    }
}

bool HighScoreTable::Save() {
    if (fileUnreadable) return false;   // said at the load
    uint8_t records[kTableSize];
    for (int i = 0; i < kHighScoreRows; ++i) {
        uint8_t* record = records + i * kHighScoreRecordSize;
        std::memcpy(record, rows[i].name, kHighScoreNameSize);
        WriteU32(record + 7, rows[i].score);
        WriteU32(record + 11, rows[i].wave);
    }
    char why[160];
    if (ReplaceDataFile(kHighScorePath, WriteTable, records, why, sizeof why)) return true;
    std::fprintf(stderr, "The high-score table could not be saved to %s: %s\n", kHighScorePath, why);
    return false;
}

void HighScoreTable::ReleaseRows() {
    for (HighScoreEntry& row : rows) row.box.Release();
}

void HighScoreTable::Insert(uint32_t score, uint32_t wave) {
    if (score == 0) return;
    int place = 0;
    // Stops at the first row the result beats or equals: 500 points at wave 4 go above an older
    // 500 at wave 4, but below 500 at wave 5.
    while (place < kHighScoreRows &&
           !(score > rows[place].score || (score == rows[place].score && wave >= rows[place].wave))) {
        ++place;
    }
    if (place == kHighScoreRows) return;
    // Works from the bottom up so that each row is copied before it is overwritten. The boxes stay
    // put, since their position belongs to the row, and only their text is redone.
    for (int k = kHighScoreRows - 1; k > place; --k) {
        std::memcpy(rows[k].name, rows[k - 1].name, sizeof rows[k].name);
        rows[k].score = rows[k - 1].score;
        rows[k].wave = rows[k - 1].wave;
        FormatRow(k);
    }
    HighScoreEntry& row = rows[place];
    std::memset(row.name, 0, sizeof row.name);
    row.score = score;
    row.wave = wave;
    FormatRow(place);

    FrontEndScreen = Scores;
    const float cellWidth = NameEntryText.font ? NameEntryText.font->cellWidth : 0.0f;
    // Three cells skip the two-digit number and the blank after it, which puts the entry over the
    // name column.
    NameEntryText.x = Truncate16(static_cast<float>(row.box.x) + 3.0f * cellWidth);
    NameEntryText.y = row.box.y;
    NameEntryText.Clear();
    GlobalKeyboard.TakeTypedChar();
    NameEntrySlot = static_cast<int8_t>(place);
}

void HighScoreTable::DrawScreen() {
    for (HighScoreEntry& row : rows) row.box.Draw();
    if (NameEntrySlot < 0) return;
    if (NameEntrySlot >= kHighScoreRows) {
        NameEntrySlot = -1;
        return;
    }
    HighScoreEntry& row = rows[NameEntrySlot];
    // Tested before ReadTyped runs, so Enter closes the entry instead of being passed on to the
    // text box.
    if (GlobalKeyboard.typedChar == kEnter) {
        // The Enter stays in the slot: the menu takes and drops it.
        std::memset(row.name, 0, sizeof row.name);
        if (NameEntryText.length > 0) {
            std::memcpy(row.name, NameEntryText.Text(),
                        std::min<size_t>(std::strlen(NameEntryText.Text()), kHighScoreNameSize));
        } else {
            std::memcpy(row.name, kNoName, kHighScoreNameSize);
        }
        FormatRow(NameEntrySlot);
        NameEntrySlot = -1;
        Save();
        return;
    }
    NameEntryText.ReadTyped();
    NameEntryText.Draw();
}
