// Loading textures by name: companion files make frame chains; everything else is one frame.
#include "render/tests/render_fixture.h"
#include "scene/scene_globals.h"
#include "scene/texture_registry.h"

namespace {
class TextureRegistryTest : public RenderFixture {};

// The registry finds the companion by dropping the last six characters: Fire01.bmp leads to
// Fire.vlf, whose names then become the frames.
TEST_F(TextureRegistryTest, CompanionFilesMakeFrameChains) {
    ASSERT_EQ(StartRenderer(), 0);
    std::vector<std::string> names;
    for (int i = 1; i <= 4; ++i) {
        const std::string file = "Data/textures/Fire0" + std::to_string(i) + ".bmp";
        WriteFlatBmp(file.c_str(), 4, 4, 0xFF8000);
        names.push_back("Data\\textures\\Fire0" + std::to_string(i) + ".bmp");
    }
    WriteTextureFile("Data/textures/Fire.vlf", names, 2.5f);
    Texture* first = GlobalTextureRegistry.Load("Data\\textures\\Fire01.bmp", nullptr);
    ASSERT_NE(first, nullptr);
    // The count includes the first frame, so three more follow it.
    EXPECT_EQ(first->frameCount, 4);
    Texture* frame = first;
    // Walks the chain forwards; after step i, frame is the one named names[i], and each link is
    // checked in both directions.
    for (int i = 1; i < 4; ++i) {
        ASSERT_NE(frame->nextFrame, nullptr) << i;
        EXPECT_EQ(frame->nextFrame->previousFrame, frame);
        EXPECT_EQ(frame->frameTime, 2.5f);
        frame = frame->nextFrame;
        EXPECT_STREQ(frame->name, names[static_cast<size_t>(i)].c_str());
        EXPECT_NE(frame->surface, nullptr);
    }
    EXPECT_EQ(frame->nextFrame, nullptr);
    EXPECT_EQ(frame->frameTime, 2.5f);   // the last frame keeps the same pace
    EXPECT_EQ(GlobalTextureRegistry.textures.count, 1u);   // frames are owned by the first
    EXPECT_EQ(GlobalTextureRegistry.Find("Data\\textures\\Fire01.bmp"), first);
    EXPECT_EQ(GlobalTextureRegistry.Find("Data/textures/Fire01.bmp"), nullptr);   // names as written
}

// A frame count of 0 marks a still picture.
TEST_F(TextureRegistryTest, PicturesWithoutACompanionAreSingleFrames) {
    ASSERT_EQ(StartRenderer(), 0);
    WriteFlatBmp("Data/textures/Ship.bmp", 4, 4, 0x0000FF);
    WriteFlatBmp("Data/a.bmp", 4, 4, 0x0000FF);
    // Ship.bmp without its last six characters is Sh, so this file is taken for its companion: the
    // two characters before .bmp need not be digits.
    WriteFile("Data/textures/Sh.vlf", "not a scene file");   // unreadable: no animation either
    for (const char* path : {"Data\\textures\\Ship.bmp", "Data/a.bmp", "a.bmp", ""}) {
        SCOPED_TRACE(path);
        Texture* texture = GlobalTextureRegistry.Load(path, nullptr);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->frameCount, 0);
        EXPECT_EQ(texture->nextFrame, nullptr);
    }
    char out[16];
    // Five characters are too few for a frame number and extension.
    EXPECT_FALSE(CompanionPath("a.bmp", out, sizeof out));
    // Fire.vlf and its closing zero need 9 bytes, which fit in 16.
    EXPECT_TRUE(CompanionPath("Fire01.bmp", out, sizeof out));
    EXPECT_STREQ(out, "Fire.vlf");
    GlobalTextureRegistry.Release();
    // The second call must find an empty registry and do nothing.
    GlobalTextureRegistry.Release();
    EXPECT_EQ(GlobalTextureRegistry.textures.count, 0u);
}

// The first frame has no surface, yet it still owns the chain, so Release must not stop at the
// missing picture: it has to free Gone02 too.
TEST_F(TextureRegistryTest, AChainWhoseFirstPictureIsMissingIsStillReleased) {
    ASSERT_EQ(StartRenderer(), 0);
    WriteFlatBmp("Data/textures/Gone02.bmp", 4, 4, 0xFF0000);
    WriteTextureFile("Data/textures/Gone.vlf", {"Data\\textures\\Gone01.bmp", "Data\\textures\\Gone02.bmp"}, 1.0f);
    Texture* first = GlobalTextureRegistry.Load("Data\\textures\\Gone01.bmp", nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->surface, nullptr);
    ASSERT_NE(first->nextFrame, nullptr);
    first->Release();
    EXPECT_EQ(first->nextFrame, nullptr);
}
}  // namespace
