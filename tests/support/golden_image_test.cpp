// The golden-picture helper: a mismatch leaves the actual and diff pictures beside the expected
// one and says how to re-record; a match or a recording clears what a past failure left.
#include "tests/support/golden_image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_game_folder.h"

namespace {

// A path that stat cannot reach for whatever reason counts as absent.
bool Exists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// Six pixels fill the 3 x 2 picture, row by row, so index 4 is the middle pixel of the second row.
GoldenPicture Picture(uint32_t colour) {
    GoldenPicture picture;
    picture.width = 3;
    picture.height = 2;
    picture.pixels.assign(6, colour);
    return picture;
}

// Golden paths are absolute here: relative ones name files of the source tree.
class GoldenImageTest : public TempGameFolder {
protected:
    void SetUp() override {
        // The base class must go first: it changes into the new temporary folder, whose absolute
        // path getcwd then returns.
        TempGameFolder::SetUp();
        char folder[4096];
        ASSERT_NE(getcwd(folder, sizeof folder), nullptr);
        folder_ = folder;
        // A recording run passes the variable on to these tests too, and CompareWithGolden would
        // then write the golden picture instead of reporting a mismatch.
        unsetenv("QUORVIK_RECORD_GOLDEN");
    }
    void TearDown() override {
        // A failed ASSERT leaves a test early, possibly while recording is still switched on, so
        // it is switched off here as well.
        unsetenv("QUORVIK_RECORD_GOLDEN");
        TempGameFolder::TearDown();
    }

    std::string folder_;
};

TEST_F(GoldenImageTest, AMismatchWritesActualAndDiffBesideTheGoldenAndSaysHowToReRecord) {
    const std::string expected = folder_ + "/scene.png", actual = folder_ + "/scene.actual.png",
                      diff = folder_ + "/scene.diff.png";
    ASSERT_TRUE(WritePng(expected, Picture(0x102030)));

    GoldenPicture changed = Picture(0x102030);
    // Exactly one pixel changes, which gives the count of 1 in the message expected below.
    changed.pixels[4] = 0xFFFFFF;
    const std::string message = CompareWithGolden(expected, changed);
    EXPECT_NE(message.find("1 pixels differ from " + expected), std::string::npos) << message;
    EXPECT_NE(message.find("wrote " + actual + " and " + diff), std::string::npos) << message;
    // The filter is built from the running test's own name, so renaming this test does not break
    // the check.
    const std::string filter = std::string("--gtest_filter='GoldenImageTest.") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "'";
    EXPECT_NE(message.find("QUORVIK_RECORD_GOLDEN=1 /"), std::string::npos) << message;
    EXPECT_NE(message.find(filter), std::string::npos) << message;
    GoldenPicture written;
    ASSERT_TRUE(ReadPng(actual, written));
    EXPECT_EQ(written.pixels, changed.pixels);
    ASSERT_TRUE(ReadPng(diff, written));
    EXPECT_EQ(written.pixels[4], 0xFF00FFu) << "the differing pixel";
    // Each channel is quartered: 0x102030 becomes 0x04080C. The mask drops the bits that the shift
    // carries from one channel into the next.
    EXPECT_EQ(written.pixels[0], (0x102030u >> 2) & 0x3F3F3Fu) << "a darkened matching one";

    // Re-recording replaces the golden picture and clears the failure's pictures.
    setenv("QUORVIK_RECORD_GOLDEN", "1", 1);
    EXPECT_EQ(CompareWithGolden(expected, changed), "");
    unsetenv("QUORVIK_RECORD_GOLDEN");
    EXPECT_FALSE(Exists(actual));
    EXPECT_FALSE(Exists(diff));
    // With recording off this is a real comparison, so it passes only if the changed picture was
    // stored.
    EXPECT_EQ(CompareWithGolden(expected, changed), "");
}

TEST_F(GoldenImageTest, AMissingOrResizedGoldenFailsWithTheActualPictureOnly) {
    const std::string expected = folder_ + "/missing.png", actual = folder_ + "/missing.actual.png",
                      diff = folder_ + "/missing.diff.png";
    // Without a golden picture there is nothing to compare pixel by pixel, so only the actual
    // picture is expected.
    std::string message = CompareWithGolden(expected, Picture(0));
    EXPECT_NE(message.find("no golden picture at " + expected), std::string::npos) << message;
    EXPECT_TRUE(Exists(actual));
    EXPECT_FALSE(Exists(diff));

    ASSERT_TRUE(WritePng(expected, Picture(0)));
    GoldenPicture wider = Picture(0);
    // 2 x 3 also makes six pixels, all of the same colour, so the pixel vectors are equal and only
    // the sizes can reveal the mismatch.
    wider.width = 2;
    wider.height = 3;
    message = CompareWithGolden(expected, wider);
    EXPECT_NE(message.find("the picture is 2 x 3, " + expected + " is 3 x 2"), std::string::npos) << message;
    EXPECT_FALSE(Exists(diff));
}

}  // namespace
