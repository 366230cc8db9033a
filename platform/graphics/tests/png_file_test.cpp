// PNG files: a picture written reads back the same; every failure, libpng's own errors included,
// is a false return with nothing left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "platform/graphics/png_file.h"
#include "tests/support/temp_game_folder.h"

namespace {

class PngFileTest : public TempGameFolder {
protected:
    // Pixels that hardly compress, so a large picture gives a large file.
    static std::vector<uint8_t> Noise(int width, int height) {
        std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
        uint32_t state = 12345;
        for (uint8_t& byte : rgb) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<uint8_t>(state >> 24);
        }
        return rgb;
    }
};

TEST_F(PngFileTest, AWrittenPictureReadsBackTheSame) {
    const std::vector<uint8_t> rgb = Noise(7, 5);
    const char* path = "picture.png";
    ASSERT_TRUE(WritePngFile(path, rgb.data(), 7, 5));
    int width = 0, height = 0;
    ASSERT_TRUE(ReadPngSize(path, &width, &height));
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 5);
    std::vector<uint8_t> read(rgb.size());
    ASSERT_TRUE(ReadPngFile(path, read.data(), 7, 5));
    EXPECT_EQ(read, rgb);
    EXPECT_FALSE(ReadPngFile(path, read.data(), 5, 7)) << "another size than the file's";
}

TEST_F(PngFileTest, FailuresReturnFalseAndLeaveNothingBehind) {
    const std::vector<uint8_t> rgb = Noise(512, 512);
    struct stat status;
    // A write error inside libpng (the device is full once the output buffer spills): its error
    // path jumps back into the writer, which must return false with libpng's memory freed.
    if (stat("/dev/full", &status) == 0) {
        EXPECT_FALSE(WritePngFile("/dev/full", rgb.data(), 512, 512));
        EXPECT_EQ(stat("/dev/full", &status), 0) << "a device named as the output stays";
    }
    EXPECT_FALSE(WritePngFile("no/such/folder.png", rgb.data(), 512, 512));
    EXPECT_FALSE(WritePngFile("picture.png", rgb.data(), 0, 512));
    EXPECT_NE(stat("picture.png", &status), 0);

    int width = 0, height = 0;
    EXPECT_FALSE(ReadPngSize("missing.png", &width, &height));
    WriteFile("not-a-png.png", "not a picture");
    EXPECT_FALSE(ReadPngSize("not-a-png.png", &width, &height));
    std::vector<uint8_t> read(12);
    EXPECT_FALSE(ReadPngFile("not-a-png.png", read.data(), 2, 2));
}

}  // namespace
