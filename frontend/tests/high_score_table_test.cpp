// The high-score table: the file read as far as it goes, the rows' lines whatever the file holds,
// where a result is filed, the name entry and its Enter, and a save that replaces the file whole
// or leaves it alone.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "frontend/tests/frontend_fixture.h"
#include "platform/files/file_faults.h"

namespace {
std::string Record(const char* name, uint32_t score, uint32_t wave) {
    std::string r(7, '\0');
    std::memcpy(r.data(), name, std::min<size_t>(std::strlen(name), 7));
    for (uint32_t v : {score, wave}) {
        for (int b = 0; b < 4; ++b) r.push_back(static_cast<char>(v >> (8 * b)));
    }
    return r;
}

class HighScoreTableTest : public FrontEndFixture {
protected:
    void SetUp() override {
        FrontEndFixture::SetUp();
        SetScreen(640, 480);
        HandMadeFont(font, 24, 24);   // 32-pixel cells at scale 0.75
        NameEntryText.Init(0, 0, 7, 1, &font);
        MakeFolder("Data");
    }
    void TearDown() override {
        FileFaults::Clear();
        table.ReleaseRows();
        FrontEndFixture::TearDown();
    }
    // A file of ten rows, all reaching wave 5 except row 3, which reached wave 7.
    void WriteFullTable() {
        const uint32_t kScores[10] = {1000, 900, 800, 500, 400, 300, 250, 200, 150, 100};
        std::string bytes;
        for (int i = 0; i < 10; ++i) bytes += Record(("R" + std::to_string(i)).c_str(), kScores[i], i == 3 ? 7 : 5);
        WriteFile(kHighScorePath, bytes);
    }
    // Types `text` a character a frame on the scores screen, then Enter.
    void TypeName(const char* text) {
        for (const char* p = text; *p; ++p) {
            GlobalKeyboard.PutTypedChar(static_cast<uint8_t>(*p));
            table.DrawScreen();
        }
        GlobalKeyboard.PutTypedChar(13);
        table.DrawScreen();
    }

    BitmapFont font;
    HighScoreTable table;
};

TEST_F(HighScoreTableTest, TheFileIsReadAsFarAsItGoes) {
    struct Case {
        const char* name;
        std::string bytes;
        bool write;
        const char* line0;
        const char* line1;
    };
    const Case kCases[] = {
        {"missing file: an empty table", "", false, " 1               0  0", " 2               0  0"},
        {"a record and a torn one: the torn one is not taken", Record("ACE", 1234, 12) + "BOB\0\0", true,
         " 1 ACE        1234 12", " 2               0  0"},
        {"a seven-letter name has no terminator", Record("ABCDEFG", 7, 1) + Record("X", 5, 1), true,
         " 1 ABCDEFG       7  1", " 2 X             5  1"},
        {"huge values widen the line, the box cuts it at 23", Record("ZZ", 0xFFFFFFFF, 0xFFFFFFFF), true,
         " 1 ZZ      4294967295 4", " 2               0  0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::remove(kHighScorePath);
        if (c.write) WriteFile(kHighScorePath, c.bytes);
        table.Load(&font);
        EXPECT_STREQ(table.rows[0].box.Text(), c.line0);
        EXPECT_STREQ(table.rows[1].box.Text(), c.line1);
        EXPECT_EQ(table.rows[9].score, 0u);
    }
    // Rows centred on a 640 x 480 screen in 24-pixel cells: x 56, from y 120, 24 apart.
    EXPECT_EQ(table.rows[0].box.x, 56);
    EXPECT_EQ(table.rows[0].box.y, 120);
    EXPECT_EQ(table.rows[9].box.y, 336);
}

TEST_F(HighScoreTableTest, AResultIsFiledAboveEqualsUnlessTheyReachedAHigherWave) {
    struct Case {
        const char* name;
        uint32_t score, wave;
        int expectedRow;
    };
    const Case kCases[] = {
        {"ties score and wave -> above", 500, 7, 3},
        {"ties score, higher wave -> above", 500, 8, 3},
        {"ties score, lower wave -> below", 500, 6, 4},
        {"best of all -> row 0", 5000, 1, 0},
        {"zero never enters", 0, 9, -1},
        {"beats no row -> nothing changes", 50, 9, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteFullTable();
        table.Load(&font);
        FrontEndScreen = MainMenu;
        NameEntrySlot = -1;
        GlobalKeyboard.PutTypedChar('q');
        table.Insert(c.score, c.wave);
        EXPECT_EQ(NameEntrySlot, c.expectedRow);
        if (c.expectedRow < 0) {
            EXPECT_EQ(FrontEndScreen, MainMenu);
            EXPECT_STREQ(table.rows[3].name, "R3");
            EXPECT_STREQ(table.rows[9].name, "R9");
            continue;
        }
        const int row = c.expectedRow;
        EXPECT_EQ(FrontEndScreen, Scores);
        EXPECT_EQ(table.rows[row].score, c.score);
        EXPECT_EQ(table.rows[row].wave, c.wave);
        EXPECT_STREQ(table.rows[row].name, "");
        EXPECT_STREQ(table.rows[row + 1].name, ("R" + std::to_string(row)).c_str());   // pushed down
        EXPECT_STREQ(table.rows[9].name, "R8");                                        // R9 dropped out
        EXPECT_EQ(table.rows[row].box.Text()[3], ' ');   // the name part shows blank
        EXPECT_EQ(NameEntryText.x, 128);                 // over the name: three cells in
        EXPECT_EQ(NameEntryText.y, table.rows[row].box.y);
        EXPECT_EQ(GlobalKeyboard.typedChar, 0);          // a character typed before is gone
    }
}

TEST_F(HighScoreTableTest, EnterClosesTheNameEntryAndSavesTheTable) {
    struct Case {
        const char* name;
        const char* typed;
        const char* stored;
    };
    const Case kCases[] = {
        {"no name", "", "~~~    "},
        {"seven letters and one too many", "ABCDEFGH", "ABCDEFG"},
        {"a corrected name", "AB\bC", "AC"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::remove(kHighScorePath);
        table.Load(&font);
        table.Insert(700, 4);
        ASSERT_EQ(NameEntrySlot, 0);
        TypeName(c.typed);
        EXPECT_EQ(NameEntrySlot, -1);
        EXPECT_EQ(GlobalKeyboard.typedChar, 13);   // left for the menu to drop
        EXPECT_STREQ(table.rows[0].name, c.stored);
        const std::string file = ReadFile(kHighScorePath);
        ASSERT_EQ(file.size(), 150u);
        EXPECT_EQ(file.substr(0, 15), Record(c.stored, 700, 4));
        GlobalKeyboard.TakeTypedChar();

        HighScoreTable again;
        again.Load(&font);
        EXPECT_STREQ(again.rows[0].name, c.stored);
        EXPECT_EQ(again.rows[0].score, 700u);
        again.ReleaseRows();
    }
}

TEST_F(HighScoreTableTest, SaveReplacesTheRecordsAndKeepsWhatFollows) {
    WriteFile(kHighScorePath, Record("OLD", 10, 1) + "TRAILER");   // short, with bytes after it
    table.Load(&font);
    table.rows[0].score = 20;
    table.rows[1].score = 30;
    ASSERT_TRUE(table.Save());
    std::string file = ReadFile(kHighScorePath);
    EXPECT_EQ(file.size(), 150u);   // the old file ended inside the table: nothing follows

    WriteFile(kHighScorePath, std::string(150, 'x') + "TRAILER");
    ASSERT_TRUE(table.Save());
    file = ReadFile(kHighScorePath);
    ASSERT_EQ(file.size(), 157u);
    EXPECT_EQ(file.substr(0, 15), Record("OLD", 20, 1));
    EXPECT_EQ(file.substr(15, 15), Record("", 30, 0));
    EXPECT_EQ(file.substr(150), "TRAILER");
    int entries = 0;   // nothing left beside it
    if (DIR* dir = opendir("Data")) {
        while (dirent* entry = readdir(dir)) entries += entry->d_name[0] != '.';
        closedir(dir);
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(HighScoreTableTest, ASaveThatCannotBeWrittenSaysSoAndLeavesTheOldFile) {
    const std::string old = Record("KEEP", 99, 3) + std::string(135, '\0') + "TAIL";
    struct Case {
        const char* name;
        void (*prepare)();
    };
    const Case kCases[] = {
        {"a full disk", [] { FileFaults::FailReplacements(kHighScorePath, ENOSPC); }},
        {"no Data folder", [] { std::system("rm -rf Data"); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        MakeFolder("Data");
        WriteFile(kHighScorePath, old);
        table.Load(&font);
        table.rows[0].score = 12345;
        c.prepare();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(table.Save());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("high-score table could not be saved"), std::string::npos) << said;
        if (!ReadFile(kHighScorePath).empty()) {
            EXPECT_EQ(ReadFile(kHighScorePath), old);
        }
        FileFaults::Clear();
    }
}

// A table that is there but cannot be read may hold the player's scores: the game plays with
// empty rows, says so once, and never saves over it, neither at a name entry nor at a later save.
TEST_F(HighScoreTableTest, ATableThatCannotBeReadIsNeverSavedOver) {
    const std::string old = Record("KEEP", 99, 3) + Record("MINE", 50, 2);
    struct Case {
        const char* name;
        void (*prepare)();
        const char* reason;
    };
    const Case kCases[] = {
        {"no permission", [] { FileFaults::FailReads(kHighScorePath, EACCES); }, "Permission denied"},
        {"an I/O error", [] { FileFaults::FailReads(kHighScorePath, EIO); }, "Input/output error"},
        {"too many open files", [] { FileFaults::FailReads(kHighScorePath, EMFILE); }, "Too many open files"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteFile(kHighScorePath, old);
        c.prepare();
        testing::internal::CaptureStderr();
        table.Load(&font);
        EXPECT_EQ(table.rows[0].score, 0u);
        EXPECT_STREQ(table.rows[0].box.Text(), " 1               0  0");
        table.Insert(700, 4);
        ASSERT_EQ(NameEntrySlot, 0);
        TypeName("NEW");
        EXPECT_FALSE(table.Save());
        const std::string said = testing::internal::GetCapturedStderr();
        const size_t at = said.find("could not be read");
        EXPECT_NE(at, std::string::npos) << said;
        EXPECT_EQ(said.find("could not be read", at + 1), std::string::npos) << "said once: " << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_NE(said.find("will not save"), std::string::npos) << said;
        FileFaults::Clear();
        EXPECT_EQ(ReadFile(kHighScorePath), old);
        GlobalKeyboard.TakeTypedChar();
    }
    // Read again in a later session, the scores are all there; a missing table is still created.
    table.Load(&font);
    EXPECT_STREQ(table.rows[1].name, "MINE");
    std::remove(kHighScorePath);
    table.Load(&font);
    EXPECT_FALSE(table.fileUnreadable);
    EXPECT_TRUE(table.Save());
    EXPECT_EQ(ReadFile(kHighScorePath).size(), 150u);
}
}  // namespace
