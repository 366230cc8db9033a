// Replacing a data file whole: what lands in place, what is left beside it (nothing, and never
// another writer's temporary file), a symbolic link kept, permissions kept, and a failed write
// that leaves the old file; and reading the start of a file, missing told from unreadable.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/files/data_file_read.h"
#include "platform/files/file_faults.h"
#include "platform/files/file_replacement.h"
#include "tests/support/temp_game_folder.h"

namespace {
// Each test works on real files through this fixture: Replace writes a string by way of
// ReplaceDataFile, and Entries then shows what the folder holds, so a stray file counts as a
// failure even when the contents are right.
class FileReplacementTest : public TempGameFolder {
protected:
    void SetUp() override {
        TempGameFolder::SetUp();
        MakeFolder("Data");
    }
    void TearDown() override {
        // Faults are set through static calls and belong to no fixture, so they are cleared here
        // even when a test stopped early at an ASSERT; otherwise they would carry over into the
        // next test.
        FileFaults::Clear();
        TempGameFolder::TearDown();
    }
    static bool Replace(const char* gamePath, const std::string& contents, std::string* why = nullptr) {
        char reason[160] = "";
        // The writing callback captures nothing and gets the string through the context pointer,
        // which only has to stay valid during this call. Comparing the count from fwrite with the
        // size turns a short write into a failure, while an empty string (0 == 0) counts as
        // success.
        const bool replaced = ReplaceDataFile(
            gamePath,
            [](FILE* out, const void* context) {
                const auto* text = static_cast<const std::string*>(context);
                return std::fwrite(text->data(), 1, text->size(), out) == text->size();
            },
            &contents, reason, sizeof reason);
        // The reason is copied on success as well, where it stays empty unless the call wrote
        // something into it.
        if (why) *why = reason;
        return replaced;
    }
    static std::vector<std::string> Entries(const char* folder) {
        std::vector<std::string> names;
        // A folder that cannot be opened gives an empty list, the same as an empty folder; the
        // tests here compare against at least one name, so neither would pass unnoticed.
        if (DIR* dir = opendir(folder)) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            closedir(dir);
        }
        // readdir promises no order, so the names are sorted to make comparison with a fixed list
        // dependable.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(FileReplacementTest, TheNewFileTakesThePlaceAndNothingIsLeftBeside) {
    ASSERT_TRUE(Replace("data\\table.dat", "first"));   // created, through the data-path resolver
    EXPECT_EQ(ReadFile("Data/table.dat"), "first");
    // 0640 differs from what a new file commonly gets (0666 under umask 022 gives 0644), so the
    // check below shows that the mode was carried over from the old file.
    chmod("Data/table.dat", 0640);
    ASSERT_TRUE(Replace("Data/table.dat", "second"));
    EXPECT_EQ(ReadFile("Data/table.dat"), "second");
    struct stat info;
    ASSERT_EQ(stat("Data/table.dat", &info), 0);
    // The mask drops the file type bits: a regular file's 0100640 becomes 0640.
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "the permissions stay";
    EXPECT_EQ(Entries("Data"), std::vector<std::string>{"table.dat"});
}

// Another game saving into the same folder: its temporary file, under whatever name it chose, is
// neither written into nor taken away.
TEST_F(FileReplacementTest, AnotherWritersTemporaryFileIsNeverTouched) {
    // This name carries the running process's own id, so a writer that builds its temporary names
    // that way meets one that is already taken.
    const std::string mine = "Data/table.dat." + std::to_string(getpid()) + "-0.tmp";
    for (const std::string& other : {std::string("Data/table.dat.tmp"), std::string("Data/table.dat.new"), mine}) {
        WriteFile(other.c_str(), "another game's table");
    }
    ASSERT_TRUE(Replace("Data/table.dat", "mine"));
    EXPECT_EQ(ReadFile("Data/table.dat"), "mine");
    for (const std::string& other : {std::string("Data/table.dat.tmp"), std::string("Data/table.dat.new"), mine}) {
        EXPECT_EQ(ReadFile(other.c_str()), "another game's table") << other;
    }
    // Three foreign files and table.dat make four; a fifth entry would be a leftover of the
    // replacement.
    EXPECT_EQ(Entries("Data").size(), 4u);
}

TEST_F(FileReplacementTest, ALinkKeepsItsLinkAndTheFileItLeadsToIsReplaced) {
    struct Case {
        const char* name;
        const char* linkTarget;     // as written in the link
        const char* replacedFile;   // the file that must hold the new contents
    };
    MakeFolder("Elsewhere");
    char here[1024];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // The table below keeps a pointer into this string, so it must be declared first and stay
    // unchanged while the cases run.
    const std::string absolute = std::string(here) + "/Elsewhere/absolute.dat";
    const Case kCases[] = {
        {"relative link", "../Elsewhere/relative.dat", "Elsewhere/relative.dat"},
        {"absolute link", absolute.c_str(), "Elsewhere/absolute.dat"},
        {"a link to a link", "chained.dat", "Data/chained.dat"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Removes the link the previous case left, since symlink fails on a name that exists. On
        // the first pass there is nothing to remove and the result does not matter.
        unlink("Data/table.dat");
        WriteFile(c.replacedFile, "old");
        if (std::string(c.name) == "a link to a link") {
            // The line above made chained.dat a plain file; here it gives way to a second link, so
            // the path runs table.dat, chained.dat, Elsewhere/end.dat. Link targets are relative
            // to the folder holding the link, hence the "../" from Data.
            unlink("Data/chained.dat");
            ASSERT_EQ(symlink("../Elsewhere/end.dat", "Data/chained.dat"), 0);
            WriteFile("Elsewhere/end.dat", "old");
        }
        ASSERT_EQ(symlink(c.linkTarget, "Data/table.dat"), 0);
        ASSERT_TRUE(Replace("Data/table.dat", "new"));
        struct stat info;
        // lstat looks at the link itself; stat would follow it and report a regular file in either
        // outcome.
        ASSERT_EQ(lstat("Data/table.dat", &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "still a link";
        EXPECT_EQ(ReadFile("Data/table.dat"), "new");
        if (std::string(c.name) == "a link to a link") {
            // The middle link must survive too: only the file at the end of the chain takes the
            // new contents.
            ASSERT_EQ(lstat("Data/chained.dat", &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode));
            EXPECT_EQ(ReadFile("Elsewhere/end.dat"), "new");
        } else {
            EXPECT_EQ(ReadFile(c.replacedFile), "new");
        }
    }
}

TEST_F(FileReplacementTest, AFailedReplacementLeavesTheOldFileAndNothingBeside) {
    struct Case {
        const char* name;
        void (*prepare)();
        const char* reason;
    };
    const Case kCases[] = {
        {"a full disk", [] { FileFaults::FailReplacements("Data/table.dat", ENOSPC); }, "No space left on device"},
        {"a link into a missing folder", [] { symlink("../Gone/table.dat", "Data/table.dat"); }, "cannot create"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        unlink("Data/table.dat");
        WriteFile("Data/table.dat", "old");
        // The link case needs the name free, because its prepare step creates a symbolic link
        // there. The disk case keeps the old file, whose contents are checked afterwards.
        if (std::string(c.name) != "a full disk") unlink("Data/table.dat");
        c.prepare();
        std::string why;
        EXPECT_FALSE(Replace("Data/table.dat", "new", &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        if (std::string(c.name) == "a full disk") {
            EXPECT_EQ(ReadFile("Data/table.dat"), "old");
        }
        // In the link case the single entry is the dangling link itself, which readdir lists
        // although its target does not exist.
        EXPECT_EQ(Entries("Data"), std::vector<std::string>{"table.dat"});
        // Both cases use the same path, so a fault left set could make the second one fail for the
        // wrong reason.
        FileFaults::Clear();
    }
}

TEST_F(FileReplacementTest, ReadingTellsAMissingFileFromOneThatCannotBeRead) {
    WriteFile("Data/short.dat", "abc");
    MakeFolder("Data/folder.dat");
    WriteFile("Data/failing.dat", "abc");
    FileFaults::FailReads("Data/failing.dat", EIO);
    struct Case {
        const char* path;
        DataFileRead result;
        size_t got;
        int error;
    };
    // A missing file carries error 0, just like a successful read, so only the result tells the
    // two apart. A folder and an absolute path outside the game folder count as unreadable, each
    // with its own error.
    const Case kCases[] = {
        {"Data/short.dat", DataFileRead::Read, 3, 0},
        {"Data/none.dat", DataFileRead::Missing, 0, 0},
        {"Data/folder.dat", DataFileRead::Unreadable, 0, EISDIR},
        {"Data/failing.dat", DataFileRead::Unreadable, 0, EIO},
        {"/etc/passwd", DataFileRead::Unreadable, 0, EINVAL},
    };
    for (const Case& c : kCases) {
        char buffer[8] = {};
        // Neither 99 nor -1 is expected by any case, so a call that leaves one of these outputs
        // unwritten fails the comparison.
        size_t got = 99;
        int error = -1;
        EXPECT_EQ(ReadDataFileStart(c.path, buffer, sizeof buffer, &got, &error), c.result) << c.path;
        EXPECT_EQ(got, c.got) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
}
}  // namespace
