#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/files/data_path.h"
#include "tests/support/temp_game_folder.h"

namespace {
class DataPathTest : public TempGameFolder {
protected:
    void SetUp() override {
        TempGameFolder::SetUp();
        MakeFolder("Data");
        MakeFolder("Data/Models");
        MakeFolder("Data/Textures");
        WriteFile("Data/Models/ship.vlf", "");
        WriteFile("Data/Models/ExtraShipCap.vlf", "");
        WriteFile("Data/Textures/TitleScreen.bmp", "");
    }
};
}  // namespace

TEST_F(DataPathTest, ResolvesSeparatorsAndCase) {
    struct Case { const char* game; const char* host; };
    static const Case kCases[] = {
        {"Data/models\\ship.vlf", "Data/Models/ship.vlf"},
        {"Data/Models\\ExtraShipCap.vlf", "Data/Models/ExtraShipCap.vlf"},
        {"data\\models\\SHIP.VLF", "Data/Models/ship.vlf"},
        {"Data\\Textures\\TitleScreen.bmp", "Data/Textures/TitleScreen.bmp"},
        {"Data//Models/./ship.vlf", "Data/Models/ship.vlf"},
        {"Data/Models/../Textures/titlescreen.bmp", "Data/Textures/TitleScreen.bmp"},
        // A file that does not exist yet keeps its name, in a matched folder: it can be created.
        {"data\\HighScore.dat", "Data/HighScore.dat"},
        {"Data/New Folder/x", "Data/New Folder/x"},
    };
    for (const Case& c : kCases) {
        char out[kMaxDataPath];
        ASSERT_TRUE(ResolveDataPath(c.game, out, sizeof out)) << c.game;
        EXPECT_STREQ(out, c.host) << c.game;
    }
}

TEST_F(DataPathTest, RefusesPathsOutsideTheGameFolder) {
    static const char* const kRefused[] = {
        "/etc/passwd", "\\etc\\passwd", "C:\\Windows\\win.ini", "..\\secret", "Data/../../x",
        "Data\\..\\..\\x", "", "./", "Data/..",
    };
    for (const char* path : kRefused) {
        char out[kMaxDataPath];
        EXPECT_FALSE(ResolveDataPath(path, out, sizeof out)) << path;
        EXPECT_EQ(OpenDataFile(path, "rb"), nullptr) << path;
    }
    char tiny[8];
    EXPECT_FALSE(ResolveDataPath("Data/Models/ship.vlf", tiny, sizeof tiny));
    const std::string longName(300, 'a');
    char out[kMaxDataPath];
    EXPECT_FALSE(ResolveDataPath(longName.c_str(), out, sizeof out));
}

TEST_F(DataPathTest, OpensThroughTheResolver) {
    FILE* f = OpenDataFile("DATA\\models\\ship.vlf", "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(OpenDataFile("Data\\models\\missing.vlf", "rb"), nullptr);
    // When two entries differ only in case, the exact one wins, otherwise the first in byte order.
    MakeFolder("Data/models");
    WriteFile("Data/models/ship.vlf", "");
    char out[kMaxDataPath];
    ASSERT_TRUE(ResolveDataPath("data/Models/ship.vlf", out, sizeof out));
    EXPECT_STREQ(out, "Data/Models/ship.vlf");
    ASSERT_TRUE(ResolveDataPath("data/models/ship.vlf", out, sizeof out));
    EXPECT_STREQ(out, "Data/models/ship.vlf");  // exact case exists: taken as is
}

namespace {
// An installed game's two roots: what it ships (read only) and the player's folder.
class DataRootsTest : public TempGameFolder {
protected:
    void SetUp() override {
        TempGameFolder::SetUp();
        for (const char* folder : {"shipped", "shipped/Data", "shipped/Data/Models", "player", "player/Data"}) {
            MakeFolder(folder);
        }
        WriteFile("shipped/Data/Models/ship.vlf", "model");
        WriteFile("shipped/Data/HighScore.dat", "first table");
        WriteFile("player/Data/Setup.vlf", "the player's choice");
        ASSERT_TRUE(SetDataRoots("shipped", "player/"));
    }
    void TearDown() override {
        SetDataRoots(nullptr, nullptr);
        TempGameFolder::TearDown();
    }
};
}  // namespace

TEST_F(DataRootsTest, ReadsFromThePlayerFirstAndWritesOnlyThere) {
    struct Case { const char* game; const char* read; const char* written; };
    static const Case kCases[] = {
        {"data\\models\\SHIP.VLF", "shipped/Data/Models/ship.vlf", "player/Data/models/SHIP.VLF"},
        {"Data/setup.vlf", "player/Data/Setup.vlf", "player/Data/Setup.vlf"},
        {"Data/HighScore.dat", "shipped/Data/HighScore.dat", "player/Data/HighScore.dat"},
        {"Data/missing.vlf", "shipped/Data/missing.vlf", "player/Data/missing.vlf"},
    };
    for (const Case& c : kCases) {
        char read[kMaxDataPath], written[kMaxDataPath];
        ASSERT_TRUE(FindDataFile(c.game, read, sizeof read)) << c.game;
        ASSERT_TRUE(ResolveDataPath(c.game, written, sizeof written)) << c.game;
        EXPECT_STREQ(read, c.read) << c.game;
        EXPECT_STREQ(written, c.written) << c.game;
    }
    // Neither root can be left, and so neither can reach the other.
    for (const char* path : {"Data/../../shipped/Data/HighScore.dat", "../player/Data/Setup.vlf", "/etc/passwd"}) {
        char out[kMaxDataPath];
        EXPECT_FALSE(FindDataFile(path, out, sizeof out)) << path;
        EXPECT_FALSE(ResolveDataPath(path, out, sizeof out)) << path;
    }

    // Writing modes and new folders go to the player's root; the shipped files stay as they were.
    FILE* table = OpenDataFile("data\\highscore.dat", "wb");
    ASSERT_NE(table, nullptr);
    std::fputs("new table", table);
    std::fclose(table);
    ASSERT_TRUE(MakeDataFolders("Data/Lens Flares"));
    EXPECT_EQ(ReadFile("player/Data/highscore.dat"), "new table");
    EXPECT_EQ(ReadFile("shipped/Data/HighScore.dat"), "first table");
    EXPECT_EQ(access("player/Data/Lens Flares", F_OK), 0);
    EXPECT_NE(access("shipped/Data/Lens Flares", F_OK), 0);
    // Once the player has the file, it is the one read.
    FILE* again = OpenDataFile("Data/HighScore.dat", "rb");
    ASSERT_NE(again, nullptr);
    char text[16] = {};
    EXPECT_GT(std::fread(text, 1, sizeof text - 1, again), 0u);
    std::fclose(again);
    EXPECT_STREQ(text, "new table");
}

TEST_F(DataRootsTest, CopiesAShippedFileToThePlayerOnlyWhenThePlayerHasNone) {
    ASSERT_TRUE(CopyDataFileToPlayer("Data/HighScore.dat"));
    EXPECT_EQ(ReadFile("player/Data/HighScore.dat"), "first table");
    EXPECT_NE(access("player/Data/HighScore.dat.new", F_OK), 0);

    // The player's own file is never replaced, and nothing shipped means nothing to copy.
    WriteFile("player/Data/HighScore.dat", "the player's scores");
    EXPECT_TRUE(CopyDataFileToPlayer("Data/HighScore.dat"));
    EXPECT_EQ(ReadFile("player/Data/HighScore.dat"), "the player's scores");
    EXPECT_TRUE(CopyDataFileToPlayer("Data/Other/none.dat"));
    EXPECT_NE(access("player/Data/Other", F_OK), 0);

    // A fresh player's folder gets the folders along the way.
    MakeFolder("shipped/Data/Saves");
    WriteFile("shipped/Data/Saves/slot.dat", "slot");
    EXPECT_TRUE(CopyDataFileToPlayer("Data/Saves/slot.dat"));
    EXPECT_EQ(ReadFile("player/Data/Saves/slot.dat"), "slot");

    // In a game folder there is only one root: nothing is copied.
    ASSERT_TRUE(SetDataRoots(nullptr, nullptr));
    EXPECT_TRUE(CopyDataFileToPlayer("Data/HighScore.dat"));
    EXPECT_NE(access("Data", F_OK), 0);
}
