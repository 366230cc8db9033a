/*
 * Compares a rendered picture with a stored PNG, pixel for pixel. In record mode the picture
 * replaces the golden and counts as a match; otherwise a mismatch leaves the actual picture, and
 * where the sizes agree a difference picture, beside the golden. The result is an empty string on
 * a match, else a message that ends with the command to record again. Pixels are held as
 * 0x00RRGGBB throughout, and 16-bit surfaces are widened to that form first.
 */
#include "tests/support/golden_image.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/graphics/png_file.h"

#ifndef QUORVIK_SOURCE_DIR
// Without a setting from the build, relative golden paths start at the current folder.
#define QUORVIK_SOURCE_DIR "."
#endif

// Refuses an empty picture or one whose pixel count does not fit its size, as the PNG writer gets
// only a bare pointer and would read past the end.
bool WritePng(const std::string& path, const GoldenPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) {
        return false;
    }
    std::vector<uint8_t> rgb(picture.pixels.size() * 3);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        rgb[i * 3 + 0] = static_cast<uint8_t>(picture.pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(picture.pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(picture.pixels[i]);
    }
    return WritePngFile(path.c_str(), rgb.data(), picture.width, picture.height);
}

// The size is read first so that the buffer fits. `picture` is left untouched on failure.
bool ReadPng(const std::string& path, GoldenPicture& picture) {
    int width = 0, height = 0;
    if (!ReadPngSize(path.c_str(), &width, &height)) return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    if (!ReadPngFile(path.c_str(), rgb.data(), width, height)) return false;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        picture.pixels[i] = (uint32_t(rgb[i * 3]) << 16) | (uint32_t(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
    }
    return true;
}

namespace {

// The shell command that runs the current test alone in record mode.
std::string ReRecordCommand() {
    char program[4096];
    // readlink adds no terminator, so the string is built from the returned length; a failure
    // gives -1 and the placeholder.
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    std::string command = "QUORVIK_RECORD_GOLDEN=1 ";
    command += length > 0 ? std::string(program, static_cast<size_t>(length)) : std::string("<test program>");
    // Null when no test is running; the command then has no filter. The quotes keep the shell from
    // expanding the name.
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        command += std::string(" --gtest_filter='") + test->test_suite_name() + "." + test->name() + "'";
    }
    return command;
}

// <stem>.png -> <stem><suffix>; a path without ".png" gets the suffix appended.
std::string Beside(const std::string& path, const char* suffix) {
    const std::string ending = ".png";
    const bool png = path.size() >= ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0;
    return (png ? path.substr(0, path.size() - ending.size()) : path) + suffix;
}

}  // namespace

std::string CompareWithGolden(const std::string& goldenPath, const GoldenPicture& actual) {
    const std::string path = !goldenPath.empty() && goldenPath[0] == '/'
                                 ? goldenPath
                                 : std::string(QUORVIK_SOURCE_DIR) + "/" + goldenPath;
    const std::string actualPath = Beside(path, ".actual.png");
    const std::string diffPath = Beside(path, ".diff.png");
    const char* record = std::getenv("QUORVIK_RECORD_GOLDEN");
    // Only the first character counts, so any value that starts with 1 records.
    if (record && record[0] == '1') {
        if (!WritePng(path, actual)) return "could not write " + path;
        // Pictures left by an earlier mismatch no longer apply once the golden is replaced.
        std::remove(actualPath.c_str());
        std::remove(diffPath.c_str());
        return "";
    }
    GoldenPicture expected;
    std::string problem;
    const bool read = ReadPng(path, expected);
    const bool sameSize = read && expected.width == actual.width && expected.height == actual.height;
    if (!read) {
        problem = "no golden picture at " + path;
    } else if (!sameSize) {
        problem = "the picture is " + std::to_string(actual.width) + " x " + std::to_string(actual.height) + ", " +
                  path + " is " + std::to_string(expected.width) + " x " + std::to_string(expected.height);
    } else {
        int differing = 0;
        // All 32 bits are compared. A picture read from PNG has a zero top byte, so a pixel with
        // anything there counts as different even if its colour is the same.
        for (size_t i = 0; i < actual.pixels.size(); ++i) differing += actual.pixels[i] != expected.pixels[i];
        if (differing == 0) {
            std::remove(actualPath.c_str());
            std::remove(diffPath.c_str());
            return "";
        }
        problem = std::to_string(differing) + " pixels differ from " + path;
    }
    // A new difference picture is written only when the sizes agree, so an old one must go now or
    // it could be taken for this run's.
    std::remove(diffPath.c_str());
    problem += WritePng(actualPath, actual) ? "; wrote " + actualPath : "; could not write " + actualPath;
    if (sameSize) {
        GoldenPicture diff = actual;
        for (size_t i = 0; i < diff.pixels.size(); ++i) {
            // Equal pixels are dimmed to a quarter and differing ones turn magenta. The mask drops
            // bits shifted in from the neighbouring channel: 0xFF8040 >> 2 is 0x3FE010, masked to
            // 0x3F2010.
            diff.pixels[i] = actual.pixels[i] == expected.pixels[i] ? (actual.pixels[i] >> 2) & 0x3F3F3F : 0xFF00FF;
        }
        problem += WritePng(diffPath, diff) ? " and " + diffPath : "; could not write " + diffPath;
    }
    return problem + "\nto re-record it: " + ReRecordCommand();
}

// Widens 5-5-5 or 5-6-5 pixels to 8 bits per channel. `pitch` is the distance between rows in
// bytes, not pixels, and may exceed width * 2, hence the step through a char pointer.
GoldenPicture PictureFrom16Bit(const uint16_t* pixels, int width, int height, int pitch, bool rgb555) {
    GoldenPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uint16_t* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const char*>(pixels) + y * pitch);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            uint32_t r, g, b;
            if (rgb555) {
                r = (p >> 10) & 31; g = (p >> 5) & 31; b = p & 31;
                // The top bits are repeated in the low ones so that the full range is reached: 31
                // becomes 248 | 7 = 255, where a plain shift would stop at 248; 16 becomes 132.
                r = (r << 3) | (r >> 2); g = (g << 3) | (g >> 2); b = (b << 3) | (b >> 2);
            } else {
                r = (p >> 11) & 31; g = (p >> 5) & 63; b = p & 31;
                // Green has six bits here, so it moves by 2 and repeats its top two: 32 becomes
                // 128 | 2 = 130.
                r = (r << 3) | (r >> 2); g = (g << 2) | (g >> 4); b = (b << 3) | (b >> 2);
            }
            picture.pixels[static_cast<size_t>(y) * width + x] = (r << 16) | (g << 8) | b;
        }
    }
    return picture;
}
