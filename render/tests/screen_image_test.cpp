// Screen images: single quads, tiles of large pictures, scaling, colour, and the draw-state contract.
#include "render/screen_image.h"
#include "render/tests/render_fixture.h"
#include "render/texture.h"

namespace {
class ScreenImageTest : public RenderFixture {};

// A side is the largest power of two, at most 256, that still fits what is left: 480 = 256 + 128 +
// 64 + 32, and 257 leaves a tile of 1. Length 0 gives no tile.
TEST_F(ScreenImageTest, LengthsAreCutIntoPowerOfTwoTiles) {
    struct Case {
        uint32_t length;
        std::vector<float> sides;
    };
    const Case kCases[] = {
        {640, {256, 256, 128}}, {480, {256, 128, 64, 32}}, {384, {256, 128}}, {257, {256, 1}}, {0, {}},
    };
    for (const Case& c : kCases) {
        float sides[64];
        const uint32_t n = CutIntoTiles(c.length, sides, 64);
        EXPECT_EQ(std::vector<float>(sides, sides + n), c.sides) << c.length;
    }
}

// Three columns (256, 256, 128) times four rows (256, 128, 64, 32) make 12 tiles, and a tile takes
// 4 vertices, 2 faces and 6 indices.
TEST_F(ScreenImageTest, A640x480PictureBecomesTwelveTiles) {
    ASSERT_EQ(StartRenderer(), 0);
    WritePatternBmp("Data/title.bmp", 640, 480);
    // At scale 1 the layout positions equal picture pixels.
    ScreenScale = 1.0f;
    ScreenImage image;
    image.Init(1.0f, 0);
    image.Load("Data/title.bmp", nullptr);
    EXPECT_EQ(image.vertexCount, 48u);
    EXPECT_EQ(image.faceCount, 24u);
    EXPECT_EQ(image.indexCount, 72u);
    EXPECT_EQ(image.width, 0.0f);   // tiles leave the single-quad sizes alone
    // Tile 4 owns faces 8 and 9 and vertices 16 to 19; vertex 16 is its top left corner, (256,
    // 256), and 18 its bottom right, (256 + 256, 256 + 128).
    const Texture* tile4 = image.faces[8].texture;   // second row, second column
    ASSERT_NE(tile4, nullptr);
    EXPECT_EQ(tile4->pictureWidth, 256u);
    EXPECT_EQ(tile4->pictureHeight, 128u);
    EXPECT_EQ(tile4->surfaceWidth, 256u);
    EXPECT_EQ(image.faces[9].texture, tile4);
    EXPECT_EQ(image.layoutVertices[16].x, 256.0f);
    EXPECT_EQ(image.layoutVertices[16].y, 256.0f);
    EXPECT_EQ(image.layoutVertices[18].x, 512.0f);
    EXPECT_EQ(image.layoutVertices[18].y, 384.0f);
    EXPECT_EQ(image.layoutVertices[18].u, 1.0f);
    EXPECT_EQ(image.indices[6 * 4 + 3], 18);   // tile 4's second face: 18, 19, 16
    // The last tile is 128 x 32 at (512, 448).
    EXPECT_EQ(image.faces[22].texture->pictureWidth, 128u);
    EXPECT_EQ(image.faces[22].texture->pictureHeight, 32u);
    EXPECT_EQ(image.layoutVertices[46].x, 640.0f);
    EXPECT_EQ(image.layoutVertices[46].y, 480.0f);
    image.Release();
    image.Release();
}

TEST_F(ScreenImageTest, APieceIsScaledUnlessUnscaled) {
    ASSERT_EQ(StartRenderer(), 0);
    WritePatternBmp("Data/font.bmp", 256, 64);
    ScreenScale = 1.6f;
    const SourceRect piece{20, 10, 100, 30};
    struct Case {
        uint32_t flags;
        float width, height, halfWidth, halfHeight;
    };
    const Case kCases[] = {{0, 160, 48, 80, 24}, {Unscaled, 100, 30, 50, 15}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.flags);
        ScreenImage image;
        image.Init(1.0f, c.flags);
        image.Load("Data/font.bmp", &piece);
        EXPECT_FLOAT_EQ(image.width, c.width);
        EXPECT_FLOAT_EQ(image.height, c.height);
        EXPECT_FLOAT_EQ(image.halfWidth, c.halfWidth);
        EXPECT_FLOAT_EQ(image.halfHeight, c.halfHeight);
        // The piece fills 100 of 128 columns and 30 of 32 rows of its power-of-two surface, so u =
        // 0.78125 and v = 0.9375 whatever the screen scale.
        EXPECT_FLOAT_EQ(image.layoutVertices[2].u, 0.78125f);
        EXPECT_FLOAT_EQ(image.layoutVertices[2].v, 0.9375f);
        // Leaving out the scale for an Unscaled image must not disturb the shared ScreenScale or
        // the image's own scale.
        EXPECT_EQ(ScreenScale, 1.6f);
        EXPECT_EQ(image.scale, 1.0f);
        image.left = 7;
        image.top = 9;
        image.Build();
        EXPECT_FLOAT_EQ(image.screenVertices[2].x, 7 + c.width);
        EXPECT_FLOAT_EQ(image.screenVertices[2].y, 9 + c.height);
        EXPECT_FLOAT_EQ(image.screenVertices[2].u, 0.78125f);
        image.Release();
    }
}

// Init multiplies the colour by alpha, 1.0 x 0.5 = 0.5 and 0.5 x 0.5 = 0.25, and Load must not do
// it again. Packing cuts off fractions: 127.5 becomes 0x7F and 63.75 becomes 0x3F, while the top
// byte is 0 in spite of the alpha of 0.5.
TEST_F(ScreenImageTest, ColourIsMultipliedByAlphaOnce) {
    ASSERT_EQ(StartRenderer(), 0);
    WritePatternBmp("Data/dot.bmp", 8, 8);
    ScreenImage image;
    image.colour[0] = 1.0f;
    image.colour[1] = 0.5f;
    image.colour[2] = 0.0f;
    image.colour[3] = 0.5f;
    image.Init(1.0f, Additive);
    EXPECT_FLOAT_EQ(image.colour[0], 0.5f);
    EXPECT_FLOAT_EQ(image.colour[1], 0.25f);
    image.Load("Data/dot.bmp", nullptr);
    EXPECT_EQ(image.layoutVertices[0].diffuse, 0x007F3F00u);
    EXPECT_EQ(image.layoutVertices[0].rhw, 0.5f);
    EXPECT_EQ(image.layoutVertices[0].z, 0.5f);
}

TEST_F(ScreenImageTest, DrawingSetsBackEveryStateItChanges) {
    ASSERT_EQ(StartRenderer(), 0);
    WritePatternBmp("Data/dot.bmp", 8, 8);
    WritePatternBmp("Data/wide.bmp", 384, 128);
    // Draws a single quad and a tiled picture (384 = 256 + 128, two faces per tile) in one frame,
    // so a state left changed at the end shows up in the check.
    for (uint32_t flags : {0u, 1u, 4u, 5u, 7u}) {
        ScreenImage image;
        image.Init(1.0f, flags);
        image.Load("Data/dot.bmp", nullptr);
        image.Build();
        ScreenImage wide;
        wide.Init(1.0f, flags);
        wide.Load("Data/wide.bmp", nullptr);
        EXPECT_EQ(wide.faceCount, 4u);   // 256 and 128 wide
        wide.Build();
        Frame([&] {
            image.Draw();
            wide.Draw();
        });
        ExpectDefaultStates(("flags " + std::to_string(flags)).c_str());
    }
}

TEST_F(ScreenImageTest, AMissingPictureDrawsNothingAndBreaksNothing) {
    ASSERT_EQ(StartRenderer(), 0);
    ScreenImage image;
    image.Init(1.0f, 0);
    image.Load("Data/missing.bmp", nullptr);
    image.Build();
    Frame([&] { image.Draw(); });
    EXPECT_EQ(image.width, 0.0f);
    // With no surface there is no size to divide by; the coordinate must come out as 0 and not as
    // NaN, which would fail this comparison.
    EXPECT_EQ(image.layoutVertices[2].u, 0.0f);
    ExpectDefaultStates("missing picture");
}
}  // namespace
