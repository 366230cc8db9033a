#pragma once
// Golden pictures for tests: a picture drawn by a test is compared exactly with a PNG kept in the
// repo. With QUORVIK_RECORD_GOLDEN=1 in the environment the PNG is (re)written instead. On a
// mismatch, <name>.actual.png and <name>.diff.png are written beside <name>.png (the diff shows
// differing pixels in magenta over a darkened copy of the picture); the failure message names
// both and gives the command that re-records just the failing test. A match or a recording
// removes the actual and diff pictures a past failure left there.
//
// A table of golden cases becomes one test per case:
//     struct Case { const char* name; void (*draw)(...); };
//     INSTANTIATE_TEST_SUITE_P(Pictures, MyPictureTest, ::testing::ValuesIn(kCases), GoldenCaseName());
// so `--gtest_filter='Pictures/MyPictureTest.*/lighting'` runs or re-records the one case.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct GoldenPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
};

// Writes / reads an 8-bit RGB PNG. Read returns false for a missing or unreadable file.
bool WritePng(const std::string& path, const GoldenPicture& picture);
bool ReadPng(const std::string& path, GoldenPicture& picture);

// Empty string when `actual` equals the golden file `goldenPath` (absolute, or relative to the
// source tree); otherwise a description of the difference, of the files written and of the
// command that re-records it. In record mode writes the golden file and returns "" (or why it
// could not).
std::string CompareWithGolden(const std::string& goldenPath, const GoldenPicture& actual);

// Converts a 16-bit 5-6-5 (or 5-5-5 when `rgb555`) buffer into a picture; `pitch` in bytes.
GoldenPicture PictureFrom16Bit(const uint16_t* pixels, int width, int height, int pitch, bool rgb555);

// Names each test of a parameterised golden suite after its case's `name` (letters, digits and
// underscores only, as test names must be).
struct GoldenCaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};
