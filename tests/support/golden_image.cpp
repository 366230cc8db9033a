#include "tests/support/golden_image.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

#ifndef QUORVIK_SOURCE_DIR
#define QUORVIK_SOURCE_DIR "."
#endif

bool WritePng(const std::string& path, const GoldenPicture& picture) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(picture.width) * 3);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            row[x * 3 + 0] = static_cast<png_byte>(p >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

bool ReadPng(const std::string& path, GoldenPicture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        picture.pixels[i] = (uint32_t(bytes[i * 3]) << 16) | (uint32_t(bytes[i * 3 + 1]) << 8) | bytes[i * 3 + 2];
    }
    return true;
}

std::string CompareWithGolden(const std::string& goldenPath, const GoldenPicture& actual) {
    const std::string path = goldenPath.size() && goldenPath[0] == '/'
                                 ? goldenPath
                                 : std::string(QUORVIK_SOURCE_DIR) + "/" + goldenPath;
    const char* record = std::getenv("QUORVIK_RECORD_GOLDEN");
    if (record && record[0] == '1') {
        return WritePng(path, actual) ? "" : "could not write " + path;
    }
    GoldenPicture expected;
    std::string problem;
    int differing = 0;
    if (!ReadPng(path, expected)) {
        problem = "no golden picture at " + path + " (record with QUORVIK_RECORD_GOLDEN=1)";
    } else if (expected.width != actual.width || expected.height != actual.height) {
        problem = "size differs from " + path;
    } else {
        for (size_t i = 0; i < actual.pixels.size(); ++i) differing += actual.pixels[i] != expected.pixels[i];
        if (differing == 0) return "";
        problem = std::to_string(differing) + " pixels differ from " + path;
    }
    std::string base = goldenPath;
    for (char& c : base) {
        if (c == '/') c = '_';
    }
    const std::string actualPath = base + ".actual.png";
    WritePng(actualPath, actual);
    problem += "; wrote " + actualPath;
    if (expected.width == actual.width && expected.height == actual.height) {
        GoldenPicture diff = actual;
        for (size_t i = 0; i < diff.pixels.size(); ++i) {
            diff.pixels[i] = actual.pixels[i] == expected.pixels[i] ? (actual.pixels[i] >> 2) & 0x3F3F3F : 0xFF00FF;
        }
        const std::string diffPath = base + ".diff.png";
        WritePng(diffPath, diff);
        problem += " and " + diffPath;
    }
    return problem;
}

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
                r = (r << 3) | (r >> 2); g = (g << 3) | (g >> 2); b = (b << 3) | (b >> 2);
            } else {
                r = (p >> 11) & 31; g = (p >> 5) & 63; b = p & 31;
                r = (r << 3) | (r >> 2); g = (g << 2) | (g >> 4); b = (b << 3) | (b >> 2);
            }
            picture.pixels[static_cast<size_t>(y) * width + x] = (r << 16) | (g << 8) | b;
        }
    }
    return picture;
}
