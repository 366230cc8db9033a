// Reading .bmp pictures (what the game's own files hold, what image editors write, and what must be
// refused), the conversion into 16-bit surfaces and the texture's surface sizes.
#include <cmath>

#include "render/bmp_image.h"
#include "render/tests/render_fixture.h"
#include "render/texture.h"

namespace {
// Supplies one small picture that the reading tests wrap in differing .bmp layouts, so the
// expected pixels and colours stay the same.
class TextureTest : public RenderFixture {
protected:
    // A 3 x 2 picture with indices 0..5 and palette entry i = (10 i, 20 i, 30 i).
    static std::vector<uint8_t> SmallPixels() { return {0, 1, 2, 3, 4, 5}; }
    // Entries are packed as 0x00RRGGBB; the largest value, 30 x 5 = 150, fits in a byte, so no
    // channel spills into its neighbour.
    static std::vector<uint32_t> SmallPalette() {
        std::vector<uint32_t> palette;
        for (uint32_t i = 0; i < 6; ++i) palette.push_back((10 * i) << 16 | (20 * i) << 8 | (30 * i));
        return palette;
    }
    // Relies on the image holding width x height indices with no padding between rows.
    static std::vector<uint8_t> Pixels(const BmpImage& image) {
        return std::vector<uint8_t>(image.pixels.get(), image.pixels.get() + image.width * image.height);
    }
};

TEST_F(TextureTest, PicturesInEveryAcceptedLayoutReadTheSame) {
    struct Case {
        const char* name;
        BmpOptions options;
    };
    const Case kCases[] = {
        {"bottom-up, full palette right before the pixels", {}},
        {"top-down rows", {.topDown = true}},
        {"editor's 124-byte info header", {.infoSize = 124}},
        {"editor's 108-byte info header", {.infoSize = 108}},
        {"short palette of 6 colours", {.colours = 6}},
        {"pixels at an offset after a gap", {.gap = 13}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteBytes("pic.bmp", BmpBytes(3, 2, SmallPixels(), SmallPalette(), c.options));
        BmpImage image;
        image.Init();
        ASSERT_TRUE(image.Load("pic.bmp"));
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(Pixels(image), SmallPixels());   // rows top down, the padding byte skipped
        EXPECT_EQ(image.palette[4].red, 40);
        EXPECT_EQ(image.palette[4].green, 80);
        EXPECT_EQ(image.palette[4].blue, 120);
        image.Release();
        image.Release();
    }
}

// The palette has two entries but the second pixel is index 200; its lookup must give entry 0,
// (0x10, 0x20, 0x30), while paletteSize still reports 2.
TEST_F(TextureTest, IndicesPastAShortPaletteReadAsColourZero) {
    WriteBytes("pic.bmp", BmpBytes(2, 1, {1, 200}, {0x102030, 0x405060}, {.colours = 2}));
    BmpImage image;
    ASSERT_TRUE(image.Load("pic.bmp"));
    EXPECT_EQ(image.paletteSize, 2u);
    EXPECT_EQ(image.palette[200].red, 0x10);
    EXPECT_EQ(image.palette[200].green, 0x20);
    EXPECT_EQ(image.palette[200].blue, 0x30);
}

TEST_F(TextureTest, DamagedOrForeignPicturesAreRefused) {
    struct Case {
        const char* name;
        BmpOptions options;
    };
    // The size limits are tried one step outside 8192. INT32_MIN has its own case because its
    // negation does not fit in 32 bits. A cut after 14 + 40 + 1024 + 4 + 2 bytes leaves the
    // headers, the full palette, one padded row and two of the last row's three pixels.
    const Case kCases[] = {
        {"24 bits per pixel", {.bitCount = 24}},
        {"compressed", {.compression = 1}},
        {"huge width", {.widthOverride = 0x7FFFFFFF}},
        {"width past 8192", {.widthOverride = 8193}},
        {"negative width", {.widthOverride = -3}},
        {"height past 8192", {.heightOverride = 8193}},
        {"height below -8192", {.heightOverride = -8193}},
        {"most negative height", {.heightOverride = INT32_MIN}},
        {"palette larger than 256", {.colours = 257}},
        {"last row cut short", {.truncateTo = 14 + 40 + 1024 + 4 + 2}},
        {"palette cut short", {.truncateTo = 14 + 40 + 500}},
        {"header cut short", {.truncateTo = 30}},
        {"info header smaller than 40", {.infoSize = 12}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteBytes("pic.bmp", BmpBytes(3, 2, SmallPixels(), SmallPalette(), c.options));
        BmpImage image;
        EXPECT_FALSE(image.Load("pic.bmp"));
        // A refusal leaves the image empty, which lets callers such as Texture::Create test pixels
        // alone.
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_EQ(image.pixels, nullptr);
    }
    BmpImage image;
    EXPECT_FALSE(image.Load("missing.bmp"));
    for (int field : {18, 22}) {   // width 0, height 0
        // Patches the finished bytes: the 14-byte file header and the 4-byte size field put the
        // width at offset 18, and the height follows at 22.
        std::string bytes = BmpBytes(3, 2, SmallPixels(), SmallPalette());
        bytes.replace(static_cast<size_t>(field), 4, std::string(4, '\0'));
        WriteBytes("zero.bmp", bytes);
        EXPECT_FALSE(image.Load("zero.bmp")) << field;
    }
}

TEST_F(TextureTest, PackColourDropsLowBitsIntoTheSurfaceLayout) {
    SurfaceColourLayout rgb565, rgb555;
    rgb565.FromMasks(0xF800, 0x07E0, 0x001F);
    rgb555.FromMasks(0x7C00, 0x03E0, 0x001F);
    // Mask 0x07E0 has its lowest bit at 5 and six bits set, hence shift 5 and width 6.
    EXPECT_EQ(rgb565.greenShift, 5u);
    EXPECT_EQ(rgb565.greenWidth, 6u);
    EXPECT_EQ(PackColour(rgb565, 255, 255, 255), 0xFFFFu);
    EXPECT_EQ(PackColour(rgb565, 0, 255, 255), 0x07FFu);
    EXPECT_EQ(PackColour(rgb555, 0, 255, 255), 0x03FFu);
    EXPECT_EQ(PackColour(rgb565, 7, 3, 7), 0x0000u);   // below one step of each channel
}

TEST_F(TextureTest, SurfaceSizesFollowThePictureOrThePiece) {
    ASSERT_EQ(StartRenderer(), 0);
    WritePatternBmp("Data/small.bmp", 64, 32);
    WritePatternBmp("Data/large.bmp", 640, 480);
    WritePatternBmp("Data/odd.bmp", 300, 40);
    struct Case {
        const char* name;
        const char* path;
        bool withRect;
        SourceRect rect;
        uint32_t pictureWidth, pictureHeight, surfaceWidth, surfaceHeight;
        bool surface;
    };
    // Sides of a piece are cut to whole pixels, then raised to a power of two of at least 2: 100 x
    // 30 gives 128 x 32, 1 x 1 gives 2 x 2, and 16.7 x 8.2 gives 16 x 8. A whole picture past 256
    // on either side reports its size but gets no surface.
    const Case kCases[] = {
        {"64 x 32 whole", "Data/small.bmp", false, {}, 64, 32, 64, 32, true},
        {"100 x 30 piece", "Data/large.bmp", true, {10, 20, 100, 30}, 100, 30, 128, 32, true},
        {"1 x 1 piece", "Data/large.bmp", true, {5, 5, 1, 1}, 1, 1, 2, 2, true},
        {"fractions cut off", "Data/large.bmp", true, {0.9f, 0.9f, 16.7f, 8.2f}, 16, 8, 16, 8, true},
        {"640 x 480 whole has no surface", "Data/large.bmp", false, {}, 640, 480, 0, 0, false},
        {"300 x 40 whole has no surface", "Data/odd.bmp", false, {}, 300, 40, 0, 0, false},
        {"missing picture", "Data/none.bmp", false, {}, 0, 0, 0, 0, false},
        {"missing picture with a rect", "Data/none.bmp", true, {0, 0, 8, 8}, 0, 0, 0, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Texture texture;
        texture.Init();
        texture.Create(c.path, c.withRect ? &c.rect : nullptr);
        EXPECT_EQ(texture.pictureWidth, c.pictureWidth);
        EXPECT_EQ(texture.pictureHeight, c.pictureHeight);
        EXPECT_EQ(texture.surface != nullptr, c.surface);
        if (texture.surface) {
            EXPECT_EQ(texture.surfaceWidth, c.surfaceWidth);
            EXPECT_EQ(texture.surfaceHeight, c.surfaceHeight);
            EXPECT_EQ(static_cast<uint32_t>(texture.surface->Width()), c.surfaceWidth);
            EXPECT_EQ(texture.surface->ColourKeyValue(), 0x07FF);   // pure cyan in 5-6-5
        }
        EXPECT_EQ(texture.frameTime, 1.0f);
        texture.Release();
        texture.Release();
    }
}

TEST_F(TextureTest, PiecesAreCopiedAndClippedToThePicture) {
    ASSERT_EQ(StartRenderer(), 0);
    // 4 x 2 picture: indices 1 2 3 4 / 5 6 7 8, palette i = grey 16 i.
    std::vector<uint32_t> palette;
    // Multiplying by 0x010101 copies the grey into the three channels; the largest, 16 x 8 = 128,
    // fits in a byte.
    for (uint32_t i = 0; i < 9; ++i) palette.push_back((16 * i) * 0x010101u);
    WriteBytes("Data/p.bmp", BmpBytes(4, 2, {1, 2, 3, 4, 5, 6, 7, 8}, palette));
    SurfaceColourLayout layout;
    layout.FromMasks(0xF800, 0x07E0, 0x001F);
    // Gives the expected 5-6-5 texel, for example grey(1) = 2 << 11 | 4 << 5 | 2 = 0x1082. Indices
    // 1 to 8 pack to non-zero values, so they stand out from texels expected to be 0.
    auto grey = [&](uint32_t i) { return static_cast<uint16_t>(PackColour(layout, 16 * i, 16 * i, 16 * i)); };

    struct Case {
        const char* name;
        SourceRect rect;
        std::vector<uint16_t> firstRow, secondRow;   // of the surface, 4 texels each
    };
    // A piece past the right or bottom edge gives just the texels that exist. One starting at -3
    // is moved to column 0 and keeps its width of 4, so it shows 1 2 3 4 rather than three blanks
    // and a 1. With NaN nothing is copied.
    const Case kCases[] = {
        {"inside", {1, 0, 2, 2}, {grey(2), grey(3), 0, 0}, {grey(6), grey(7), 0, 0}},
        {"reaching past the right and bottom", {2, 1, 4, 4}, {grey(7), grey(8), 0, 0}, {0, 0, 0, 0}},
        {"starting left of the picture", {-3, 0, 4, 1}, {grey(1), grey(2), grey(3), grey(4)}, {0, 0, 0, 0}},
        {"not a number", {NAN, NAN, NAN, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Texture texture;
        texture.Init();
        texture.Create("Data/p.bmp", &c.rect);
        ASSERT_NE(texture.surface, nullptr);
        const uint16_t* texels = texture.surface->Pixels();
        // Pitch counts bytes and a texel takes two, so this is the step from row to row, which may
        // exceed the width.
        const int pitch = texture.surface->Pitch() / 2;
        // The 2 x 2 piece gets a surface 2 wide, so the trailing zeros in its expected rows are
        // not compared.
        for (int x = 0; x < 4 && x < texture.surface->Width(); ++x) {
            EXPECT_EQ(texels[x], c.firstRow[x]) << x;
            if (texture.surface->Height() > 1) {
                EXPECT_EQ(texels[pitch + x], c.secondRow[x]) << x;
            }
        }
        texture.Release();
    }
}

TEST_F(TextureTest, StepFrameMovesOnAfterTheFrameTime) {
    Texture first, second;
    first.Init();
    second.Init();
    first.nextFrame = &second;
    EXPECT_EQ(first.StepFrame(0.0f), &first);
    EXPECT_EQ(first.StepFrame(1.0f), &first);
    EXPECT_EQ(first.StepFrame(1.5f), &second);
    // Time is counted per frame: 2.0 is compared with second's own frameTime of 1, and no frame
    // follows it.
    EXPECT_EQ(second.StepFrame(2.0f), nullptr);
    // Cuts the link because second lives on the stack, and Release on first would delete it as an
    // owned frame.
    first.nextFrame = nullptr;
}
}  // namespace
