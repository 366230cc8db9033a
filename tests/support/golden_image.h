#pragma once
// Golden pictures for tests: a picture drawn by a test is compared exactly with a PNG kept in the
// repo. With QUORVIK_RECORD_GOLDEN=1 in the environment the PNG is (re)written instead. On a
// mismatch, <name>.actual.png and <name>.diff.png are written beside the build's test folder and
// named in the failure message.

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
// source tree); otherwise a description of the difference and of the files written. In record
// mode writes the golden file and returns "".
std::string CompareWithGolden(const std::string& goldenPath, const GoldenPicture& actual);

// Converts a 16-bit 5-6-5 (or 5-5-5 when `rgb555`) buffer into a picture; `pitch` in bytes.
GoldenPicture PictureFrom16Bit(const uint16_t* pixels, int width, int height, int pitch, bool rgb555);
