// Lens flares: loading (cut to ten, none from a bad file), the projection of the bright point and
// the line of flares through the screen centre.
#include <cmath>

#include "render/camera.h"
#include "render/tests/render_fixture.h"
#include "scene/lens_flare.h"

namespace {
class LensFlareTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        ASSERT_EQ(StartRenderer(64, 48), 0);
        WriteFlatBmp("Data/flares/glow.bmp", 8, 8, 0x808080);
        camera.Init();
        camera.MakeCurrent();
        camera.SetPosition(0, 0, -10);
        camera.Update();
    }
    Camera camera;
};

TEST_F(LensFlareTest, FlaresLieOnTheLineThroughTheScreenCentre) {
    WriteLensFlareFile("Data/Lens Flares/f.vlf", 3,
                       {{1.0f, 1.0f, 1, 1, 1, 1, "Data\\flares\\glow.bmp"},
                        {0.0f, 2.0f, 1, 1, 1, 1, "Data\\flares\\glow.bmp"},
                        {-1.0f, 1.0f, 1, 1, 1, 1, "Data\\flares\\glow.bmp"}});
    LensFlare flare;
    flare.Init();
    flare.Load("Data/Lens Flares\\f.vlf");
    ASSERT_EQ(flare.flareCount, 3);
    flare.Update(2.0f, 1.0f, 0.0f);
    ASSERT_EQ(flare.flags, LensFlare::kVisible);
    float sx, sy, depth;
    ASSERT_TRUE(GlobalPointProjector.Project(2.0f, 1.0f, 0.0f, sx, sy, depth));
    EXPECT_GT(sx, ScreenCentreX);
    EXPECT_LT(sy, ScreenCentreY);   // up in the world is up on the screen
    EXPECT_FLOAT_EQ(flare.flares[0].screenX, sx);
    EXPECT_FLOAT_EQ(flare.flares[0].screenY, sy);
    EXPECT_FLOAT_EQ(flare.flares[1].screenX, ScreenCentreX);
    EXPECT_FLOAT_EQ(flare.flares[2].screenX, 2 * ScreenCentreX - sx);
    EXPECT_FLOAT_EQ(flare.flares[2].screenY, 2 * ScreenCentreY - sy);
    // Centred: the picture's corner is half its scaled size up and left of the flare's place.
    const float half = 8 * 2.0f * ScreenScale / 2;
    EXPECT_FLOAT_EQ(flare.flares[1].picture.screenVertices[0].x, ScreenCentreX - half);
    flare.Release();
    flare.Release();
}

TEST_F(LensFlareTest, ThePointMustLieOnTheScreenEdgesIncluded) {
    WriteLensFlareFile("Data/Lens Flares/f.vlf", 1, {{1.0f, 1.0f, 1, 1, 1, 1, "Data\\flares\\glow.bmp"}});
    LensFlare flare;
    flare.Init();
    flare.Load("Data/Lens Flares\\f.vlf");
    float sx, sy, depth;
    ASSERT_TRUE(GlobalPointProjector.Project(3.0f, 0.0f, 0.0f, sx, sy, depth));
    const float width = ScreenWidth;
    ScreenWidth = sx;   // the point lands exactly on the right edge
    flare.Update(3.0f, 0.0f, 0.0f);
    EXPECT_EQ(flare.flags, LensFlare::kVisible);
    EXPECT_FLOAT_EQ(flare.flares[0].screenX, sx);
    ScreenWidth = std::nextafter(sx, 0.0f);   // a fraction inside the point
    flare.Update(3.0f, 0.0f, 0.0f);
    EXPECT_EQ(flare.flags, 0u);
    EXPECT_FLOAT_EQ(flare.flares[0].screenX, sx);   // keeps its last place
    ScreenWidth = width;
    flare.Update(0.0f, 0.0f, -20.0f);   // behind the eye
    Frame([&] { flare.Draw(); });
    flare.Release();
}

TEST_F(LensFlareTest, FlareCountsAreCutToWhatFits) {
    std::vector<FixtureFlare> twelve(12, FixtureFlare{0.5f, 1.0f, 1, 1, 1, 1, "Data\\flares\\glow.bmp"});
    struct Case {
        const char* name;
        int announced;
        size_t held;
        uint8_t expected;
    };
    const Case kCases[] = {
        {"twelve announced and held", 12, 12, 10},
        {"more announced than held", 5, 2, 2},
        {"none", 0, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteLensFlareFile("Data/Lens Flares/f.vlf", c.announced,
                           std::vector<FixtureFlare>(twelve.begin(), twelve.begin() + static_cast<long>(c.held)));
        LensFlare flare;
        flare.Init();
        flare.Load("Data/Lens Flares\\f.vlf");
        EXPECT_EQ(flare.flareCount, c.expected);
        flare.Release();
    }
    LensFlare missing;
    missing.Init();
    missing.Load("Data/Lens Flares\\missing.vlf");
    EXPECT_EQ(missing.flareCount, 0);
    missing.Update(0, 0, 0);
    Frame([&] { missing.Draw(); });
    ExpectDefaultStates("lens flare");
}
}  // namespace
