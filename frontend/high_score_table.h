#pragma once
// The ten best results, row 0 the best, kept in "Data/HighScore.dat": ten 15-byte records from
// the start of the file (a 7-byte name padded with zero bytes, so a seven-character name has no
// terminator; the score; the wave; both unsigned 32-bit little-endian). Bytes after the first 150
// belong to no row and are kept by the save.
//
// A finished game that earns a place opens the name entry on its row; the table is saved when the
// entry closes and again at exit, so a crash loses no result.

#include <cstdint>

#include "frontend/high_score_entry.h"

struct BitmapFont;

inline constexpr char kHighScorePath[] = "Data/HighScore.dat";
constexpr int kHighScoreRows = 10;
constexpr int kHighScoreRecordSize = 15;
constexpr int kHighScoreNameSize = 7;

struct HighScoreTable {
    HighScoreEntry rows[kHighScoreRows];
    // The file is there but could not be read (no permission, an I/O error, no file handle left):
    // the player's scores may be in it, so this table is never saved over it.
    bool fileUnreadable = false;

    // Reads the file and lays the rows out centred on the screen in `font` (the renderer must
    // exist). A missing file gives an empty table; a short one fills the rows it holds whole and
    // leaves the others empty. A file that is there but cannot be read gives an empty table too,
    // says once on stderr that the scores could not be read and will not be saved, and sets
    // fileUnreadable.
    void Load(BitmapFont* font);
    // Writes the ten records, keeping what the file holds after them, and creates the file when it
    // is missing. The file is replaced whole (ReplaceDataFile: an exclusive temporary file beside
    // it, synced, renamed over it; a symbolic link keeps its link), so a crash or a full disk
    // leaves the old table or the new one, never a mixture. False, after a line on stderr, when it
    // could not be written; the old file is then untouched. False at once, writing nothing, when
    // the file could not be read at the load.
    bool Save();
    // Releases the rows' boxes; harmless when repeated.
    void ReleaseRows();
    // Files a finished game's result: above every row with a lower score, or the same score and a
    // wave no higher; the rows below move down and the last drops out. A score of 0, or one that
    // beats no row, changes nothing. A placed result opens the name entry on its row: the scores
    // screen shows, NameEntryText stands over the row's name, and the keyboard's slot is emptied.
    void Insert(uint32_t score, uint32_t wave);
    // Draws the ten rows and, while a name is typed, the name entry: Enter (13, left in the slot)
    // closes it, storing the typed name, or "~~~    " for none, and saves the table.
    void DrawScreen();

    // Rewrites row i's displayed line from its number, name, score and wave; characters of the
    // name that the fonts do not draw show as blanks (the name itself is left as it is).
    void FormatRow(int i);
};
