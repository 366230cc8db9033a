#include <gtest/gtest.h>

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
