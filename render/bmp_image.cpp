/*
 * Parses an 8-bit bitmap into memory and converts pieces of it to 16-bit surface pixels. Load
 * checks the header sizes against the file's length before it allocates, fills a local image and
 * moves it into the object as its last step, so a failure at any point leaves the object empty.
 * CopyToSurface needs the palette and pixels that Load made, and packs the palette once before it
 * copies rows.
 */
#include "render/bmp_image.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/files/data_path.h"
#include "platform/graphics/graphics_constants.h"
#include "platform/graphics/surface.h"
#include "render/render_globals.h"

namespace {
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kUncompressed = 0;

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 0x36 0x01
// gives 0x0136.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
    // Each byte is widened before its shift; p[3] << 24 as a plain int could run into the sign
    // bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Closes the file on every way out of Load, the early returns included.
struct FileCloser {
    FILE* file;
    ~FileCloser() {
        if (file) std::fclose(file);
    }
};

bool ReadAt(FILE* file, uint64_t offset, void* into, size_t bytes) {
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    // A short read counts as a failure, so Load never goes on with a partly filled buffer.
    return std::fread(into, 1, bytes, file) == bytes;
}
}  // namespace

void BmpImage::Init() {
    Release();
}

void BmpImage::Release() {
    palette.reset();
    pixels.reset();
    *this = BmpImage{};
}

bool BmpImage::Load(const char* path) {
    Release();
    FileCloser closer{OpenDataFile(path, "rb")};
    FILE* file = closer.file;
    if (!file) return false;
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(file);
    if (end < 0) return false;
    const uint64_t size = static_cast<uint64_t>(end);

    uint8_t headers[kFileHeaderSize + kInfoHeaderSize];
    if (size < sizeof headers || !ReadAt(file, 0, headers, sizeof headers)) return false;
    BmpImage read;
    read.fileType = Read16(headers);
    read.fileSize = Read32(headers + 2);
    read.reserved1 = Read16(headers + 6);
    read.reserved2 = Read16(headers + 8);
    read.pixelOffset = Read32(headers + 10);
    const uint8_t* info = headers + kFileHeaderSize;
    BmpInfoHeader& h = read.infoHeader;
    h.size = Read32(info);
    h.width = static_cast<int32_t>(Read32(info + 4));
    h.height = static_cast<int32_t>(Read32(info + 8));
    h.planes = Read16(info + 12);
    h.bitCount = Read16(info + 14);
    h.compression = Read32(info + 16);
    h.imageSize = Read32(info + 20);
    h.xPixelsPerMetre = static_cast<int32_t>(Read32(info + 24));
    h.yPixelsPerMetre = static_cast<int32_t>(Read32(info + 28));
    h.coloursUsed = Read32(info + 32);
    h.coloursImportant = Read32(info + 36);

    // Only what the game can show: 8 bits per pixel, uncompressed, a sane size. Later info header
    // versions (image editors write 108- and 124-byte ones) start with the same 40 bytes.
    if (h.size < kInfoHeaderSize || h.bitCount != 8 || h.compression != kUncompressed) return false;
    if (h.width <= 0 || h.width > kMaxSide) return false;
    // The lower bound also keeps the negation further down from overflowing, as it would for the
    // smallest int32_t.
    if (h.height == 0 || h.height < -kMaxSide || h.height > kMaxSide) return false;
    const uint32_t colours = h.coloursUsed == 0 ? kPaletteSize : h.coloursUsed;
    if (colours > kPaletteSize) return false;

    // Summed in 64 bits: the header size comes from the file and may be near the 32-bit limit,
    // where a wrapped sum could pass the check below.
    const uint64_t paletteStart = static_cast<uint64_t>(kFileHeaderSize) + h.size;
    const uint64_t paletteEnd = paletteStart + 4ull * colours;
    if (paletteEnd > size) return false;
    // The pixels start where the file header says; an offset of 0 (never valid) means "right after
    // the palette", as the game's own pictures have them.
    const uint64_t pixelStart = read.pixelOffset == 0 ? paletteEnd : read.pixelOffset;
    const uint32_t width = static_cast<uint32_t>(h.width);
    const uint32_t rows = static_cast<uint32_t>(h.height < 0 ? -h.height : h.height);
    // Stored rows are padded to a multiple of 4 bytes: a width of 5 gives (5 + 3) & ~3 = 8. With 3
    // rows the file must then hold 8 * 2 + 5 = 21 bytes from the pixel start.
    const uint64_t stride = (static_cast<uint64_t>(width) + 3) & ~3ull;
    // Every row's pixels must lie inside the file; the last row's padding may be missing.
    if (pixelStart + stride * (rows - 1) + width > size) return false;

    OwnedArray<uint8_t> filePalette = MakeOwnedArray<uint8_t>(4ull * colours);
    read.palette = MakeOwnedArray<PaletteEntry>(kPaletteSize);
    read.pixels = MakeOwnedArray<uint8_t>(static_cast<size_t>(width) * rows);
    if (!filePalette || !read.palette || !read.pixels) return false;
    if (!ReadAt(file, paletteStart, filePalette.get(), 4ull * colours)) return false;
    for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t* entry = filePalette.get() + 4 * i;  // stored blue, green, red, reserved
        read.palette[i] = PaletteEntry{entry[2], entry[1], entry[0], entry[3]};
    }
    // Indices past the palette's colours read as colour 0.
    for (uint32_t i = colours; i < kPaletteSize; ++i) read.palette[i] = read.palette[0];

    if (std::fseek(file, static_cast<long>(pixelStart), SEEK_SET) != 0) return false;
    for (uint32_t i = 0; i < rows; ++i) {
        // A positive height stores the bottom row first, a negative one the top row first.
        const uint32_t row = h.height > 0 ? rows - 1 - i : i;
        // For 3 rows and a positive height, i = 0 fills row 2 and i = 2 fills row 0. Just width
        // bytes are read, so the padding stays out of the pixel block.
        if (!ReadAt(file, pixelStart + stride * i, read.pixels.get() + static_cast<size_t>(row) * width, width)) {
            return false;
        }
    }

    read.width = h.width;
    read.height = static_cast<int32_t>(rows);
    read.bitCount = h.bitCount;
    read.paletteSize = colours;
    *this = std::move(read);
    return true;
}

void BmpImage::CopyToSurface(const SourceRect& rect, Surface* surface) {
    if (!surface || !pixels || !palette) return;
    SurfaceDesc desc;
    desc.size = sizeof desc;
    if (surface->Lock(nullptr, &desc, kLockWait) != kGraphicsOk) return;
    GlobalColourLayout.FromMasks(desc.pixelFormat.redMask, desc.pixelFormat.greenMask, desc.pixelFormat.blueMask);

    // The piece, clipped to the picture and to the surface.
    const uint32_t x0 = PixelCount(rect.x, static_cast<uint32_t>(width));
    const uint32_t y0 = PixelCount(rect.y, static_cast<uint32_t>(height));
    // x0 and y0 must not exceed the picture's size, or these unsigned differences would wrap to
    // huge counts. In a picture 100 wide, a piece at x = 80 has at most 20 columns left.
    uint32_t w = PixelCount(rect.width, static_cast<uint32_t>(width) - x0);
    uint32_t h = PixelCount(rect.height, static_cast<uint32_t>(height) - y0);
    if (w > desc.width) w = desc.width;
    if (h > desc.height) h = desc.height;

    // Holds one packed value for each possible index byte, so no pixel can look past the table.
    uint16_t packed[kPaletteSize];
    for (uint32_t i = 0; i < kPaletteSize; ++i) {
        packed[i] = static_cast<uint16_t>(PackColour(palette[i].red, palette[i].green, palette[i].blue));
    }
    auto* base = static_cast<uint8_t*>(desc.surface);
    for (uint32_t r = 0; r < h; ++r) {
        // The pitch counts bytes and may exceed the row's pixels, so the step is made on the byte
        // pointer before the cast.
        auto* out = reinterpret_cast<uint16_t*>(base + static_cast<size_t>(r) * desc.pitch);
        const uint8_t* in = pixels.get() + static_cast<size_t>(y0 + r) * width + x0;
        for (uint32_t c = 0; c < w; ++c) out[c] = packed[in[c]];
    }
    surface->Unlock(nullptr);
}
