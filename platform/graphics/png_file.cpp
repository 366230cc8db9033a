#include "platform/graphics/png_file.h"

#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace {

// libpng reports an error by a longjmp back to the setjmp below, which would skip the destructor
// of any C++ object between the two: this function and everything it calls own none, only the
// caller's file and buffer and libpng's own structures, which the error branch frees.
bool WriteRows(FILE* file, const uint8_t* pixels, int width, int height, int channels) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    const int colourType = channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(channels);
    for (int y = 0; y < height; ++y) png_write_row(png, pixels + static_cast<size_t>(y) * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The simplified reading interface keeps libpng's jumps inside libpng.
bool BeginRead(const char* path, png_image& image) {
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    return path && png_image_begin_read_from_file(&image, path) != 0;
}

// Writes `channels` (3: RGB, 4: RGBA) bytes a pixel; a file it could not finish is removed.
bool WritePng(const char* path, const uint8_t* pixels, int width, int height, int channels) {
    if (!path || !pixels || width <= 0 || height <= 0 || width > 0x7FFFFFFF / channels) return false;
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    const bool written = WriteRows(file, pixels, width, height, channels);
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return true;
    // Only a file of our own making goes; a device or pipe named as the output stays.
    struct stat status;
    if (stat(path, &status) == 0 && S_ISREG(status.st_mode)) std::remove(path);
    return false;
}

}  // namespace

bool WritePngFile(const char* path, const uint8_t* rgb, int width, int height) {
    return WritePng(path, rgb, width, height, 3);
}

bool WritePngFileRgba(const char* path, const uint8_t* rgba, int width, int height) {
    return WritePng(path, rgba, width, height, 4);
}

bool ReadPngSize(const char* path, int* width, int* height) {
    png_image image;
    if (!BeginRead(path, image)) return false;
    const bool fits = image.width <= 0x7FFFFFFF / 3 && image.height <= 0x7FFFFFFF;
    if (fits) {
        if (width) *width = static_cast<int>(image.width);
        if (height) *height = static_cast<int>(image.height);
    }
    png_image_free(&image);
    return fits;
}

bool ReadPngFile(const char* path, uint8_t* rgb, int width, int height) {
    png_image image;
    if (!rgb || !BeginRead(path, image)) return false;
    if (width <= 0 || height <= 0 || image.width != static_cast<png_uint_32>(width) ||
        image.height != static_cast<png_uint_32>(height)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    return png_image_finish_read(&image, nullptr, rgb, 0, nullptr) != 0;
}
