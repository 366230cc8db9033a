/*
 * Loads an 8-bit .bmp whole into memory, checks its header fields and exact size, and only then
 * unpacks it. A problem comes back as text with the caller's picture untouched, since nothing is
 * written to it before the last check has passed.
 */
#include "content/art/tests/bmp_reader.h"

#include <cstdio>

#include "platform/files/data_path.h"

namespace {

// The lowest byte is stored first, so the bytes 40, 0, 0, 0 give 40. The caller keeps at + size
// within bytes.
uint32_t Get(const std::vector<uint8_t>& bytes, size_t at, int size) {
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | bytes[at + static_cast<size_t>(i)];
    return v;
}

}  // namespace

std::string ReadBmp(const char* dataPath, BmpPicture& picture) {
    FILE* file = OpenDataFile(dataPath, "rb");
    if (!file) return std::string("missing: ") + dataPath;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
    const size_t headers = 14 + 40 + 1024;
    // The size test comes first because the fixed offsets read below all lie within these 1078
    // bytes.
    if (bytes.size() < headers || bytes[0] != 'B' || bytes[1] != 'M') return "not a .bmp";
    if (Get(bytes, 14, 4) != 40) return "info header is not 40 bytes";
    const int32_t width = static_cast<int32_t>(Get(bytes, 18, 4));
    const int32_t height = static_cast<int32_t>(Get(bytes, 22, 4));
    if (Get(bytes, 28, 2) != 8) return "not 8 bits per pixel";
    if (Get(bytes, 30, 4) != 0) return "compressed";
    if (Get(bytes, 10, 4) != headers) return "pixels do not follow the palette directly";
    if (width <= 0 || height == 0) return "empty picture";
    const int rows = height < 0 ? -height : height;
    // Rounds up to a multiple of four: width 5 gives 8.
    const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
    if (bytes.size() != headers + stride * rows) return "file size does not match the picture";
    if (Get(bytes, 2, 4) != bytes.size()) return "file header size is wrong";
    picture.width = width;
    picture.height = rows;
    for (int i = 0; i < 256; ++i) {
        // The file stores blue, green, red; the picture wants red first.
        picture.palette[i][0] = bytes[54 + i * 4 + 2];
        picture.palette[i][1] = bytes[54 + i * 4 + 1];
        picture.palette[i][2] = bytes[54 + i * 4 + 0];
    }
    picture.indices.assign(static_cast<size_t>(width) * rows, 0);
    for (int stored = 0; stored < rows; ++stored) {
        // With a positive height the bottom row is stored first.
        const int row = height > 0 ? rows - 1 - stored : stored;
        for (int x = 0; x < width; ++x) {
            picture.indices[static_cast<size_t>(row) * width + x] = bytes[headers + stride * stored + x];
        }
    }
    return "";
}
