/*
 * Checks how the program's path, the data home and the home folder together decide between an
 * installed layout and a plain game folder, and where the player's files then go. The fixture
 * builds both kinds of tree below a temporary folder and compares absolute paths against it. Find
 * only works out the layout; Apply then makes the player's folder and sets the roots that
 * ResolveDataPath and FindDataFile use, so it has to follow a Find. Those roots outlive the layout
 * object, which is why the fixture resets them after each test.
 */
#include "platform/files/installed_layout.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "tests/support/temp_game_folder.h"

namespace {
// An installed tree (prefix/bin beside prefix/share/quorvik/Data) and a build tree without one.
class InstalledLayoutTest : public TempGameFolder {
protected:
    void SetUp() override {
        TempGameFolder::SetUp();
        // Parents stand before their children, so each folder's parent already exists when it is
        // made.
        for (const char* folder : {"prefix", "prefix/bin", "prefix/share", "prefix/share/quorvik",
                                   "prefix/share/quorvik/Data", "build", "build/shell", "home"}) {
            MakeFolder(folder);
        }
        char here[PATH_MAX];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        here_ = here;
    }
    void TearDown() override {
        // Apply sets roots that data path calls use without being given a layout, so a later test
        // would otherwise resolve its paths into this test's folder.
        SetDataRoots(nullptr, nullptr);
        TempGameFolder::TearDown();
    }
    std::string At(const char* path) const { return here_ + "/" + path; }
    std::string here_;
};
}  // namespace

TEST_F(InstalledLayoutTest, FollowsWhereTheProgramLiesAndTheUsersDataHome) {
    struct Case {
        const char* name;
        const char* program;   // below the test folder; nullptr: a relative program name
        const char* dataHome;  // "@" stands for the test folder
        const char* home;
        LayoutKind kind;
        const char* playerRoot;
    };
    static const Case kCases[] = {
        {"data home set", "prefix/bin/quorvik", "@/data", "@/home", LayoutKind::Installed, "@/data/quorvik"},
        {"data home unset", "prefix/bin/quorvik", nullptr, "@/home", LayoutKind::Installed,
         "@/home/.local/share/quorvik"},
        {"data home empty", "prefix/bin/quorvik", "", "@/home", LayoutKind::Installed, "@/home/.local/share/quorvik"},
        {"data home relative", "prefix/bin/quorvik", "data", "@/home", LayoutKind::Installed,
         "@/home/.local/share/quorvik"},
        {"a build folder", "build/shell/quorvik", "@/data", "@/home", LayoutKind::GameFolder, ""},
        {"a relative program", nullptr, "@/data", "@/home", LayoutKind::GameFolder, ""},
    };
    // Turns "@/data/quorvik" into the test folder's path followed by "/data/quorvik". A null value
    // becomes an empty string, as does an empty one.
    auto expand = [&](const char* value) -> std::string {
        std::string text = value ? value : "";
        if (!text.empty() && text[0] == '@') text = here_ + text.substr(1);
        return text;
    };
    for (const Case& c : kCases) {
        const std::string program = c.program ? At(c.program) : std::string("bin/quorvik");
        const std::string dataHome = expand(c.dataHome), home = expand(c.home);
        InstalledLayout layout;
        // Since expand makes null and empty alike, the null is passed on from the table itself;
        // this keeps the unset data home a different case from the empty one.
        EXPECT_EQ(layout.Find(program.c_str(), c.dataHome ? dataHome.c_str() : nullptr, home.c_str()), c.kind)
            << c.name;
        EXPECT_EQ(std::string(layout.playerRoot), expand(c.playerRoot)) << c.name;
        if (c.kind == LayoutKind::Installed) {
            EXPECT_EQ(std::string(layout.contentRoot), At("prefix/share/quorvik")) << c.name;
            EXPECT_EQ(std::string(layout.programFolder), At("prefix/bin")) << c.name;
        }
    }
}

TEST_F(InstalledLayoutTest, ApplyMakesThePlayersFolderAndLeadsWritesThere) {
    InstalledLayout layout;
    // The program has another name here but lies in the same bin folder, and the layout is still
    // found. With no data home given, the player's root falls under home/.local/share.
    ASSERT_EQ(layout.Find(At("prefix/bin/quorvik-setup").c_str(), nullptr, At("home").c_str()), LayoutKind::Installed);
    ASSERT_TRUE(layout.Apply());
    struct stat info;
    ASSERT_EQ(stat("home/.local/share/quorvik/Data", &info), 0);
    // This parent did not exist before either, so Apply has to make the whole chain, and the mode
    // is checked on a folder in its middle.
    ASSERT_EQ(stat("home/.local", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "folders made for the player are the player's alone";

    char written[kMaxDataPath], read[kMaxDataPath];
    // The path for writing leads to the player's folder even though no such file exists yet, with
    // the backslash and the lower-case folder name brought into the form on disk.
    ASSERT_TRUE(ResolveDataPath("data\\setup.vlf", written, sizeof written));
    EXPECT_EQ(std::string(written), At("home/.local/share/quorvik/Data/setup.vlf"));
    WriteFile("prefix/share/quorvik/Data/HighScore.dat", "first table");
    // The player has no table of their own yet, so reading falls back to the installed one.
    ASSERT_TRUE(FindDataFile("Data/HighScore.dat", read, sizeof read));
    EXPECT_EQ(std::string(read), At("prefix/share/quorvik/Data/HighScore.dat"));

    // A player's folder that cannot be made (a file stands in its way) stops the start.
    WriteFile("blocked", "");
    // Find still reports an installed layout, as it does not test whether the folder can be made;
    // Apply is the step that fails, because nothing can be created below a plain file.
    ASSERT_EQ(layout.Find(At("prefix/bin/quorvik").c_str(), At("blocked").c_str(), nullptr), LayoutKind::Installed);
    EXPECT_FALSE(layout.Apply());
}
