// The screen fade: step arithmetic and counts, starts that keep the opacity, the phases the game
// waits on, the states it sets back, and the overlay at half opacity.
#include "render/tests/render_fixture.h"
#include "shell/screen_fade.h"

namespace {
class ScreenFadeTest : public RenderFixture {};

TEST_F(ScreenFadeTest, FadesTakeTheirStepCounts) {
    struct Case {
        const char* name;
        uint8_t phase;
        float from;
        int steps, halfwayAt;
        float end;
    };
    const Case kCases[] = {{"fade-in from black", FadingIn, 1.0f, 101, 51, 0.0f},
                           {"fade-out from clear", FadingOut, 0.0f, 67, 34, 1.0f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ScreenFade fade;
        fade.Init();
        fade.FadeAlpha = c.from;
        fade.FadePhase = c.phase;
        int steps = 0, halfway = 0;
        while (fade.FadePhase != FadeIdle && steps < 1000) {
            fade.Run(FadeStep, 0);
            ++steps;
            if (fade.FadeHalfway && !halfway) halfway = steps;
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(halfway, c.halfwayAt);
        EXPECT_EQ(fade.FadeAlpha, c.end);
        EXPECT_EQ(fade.LastFadePhase, c.phase);
    }
}

TEST_F(ScreenFadeTest, StartsStepTwiceAndMayKeepTheOpacity) {
    ScreenFade fade;
    fade.Init();
    EXPECT_EQ(fade.Run(FadeInStart, 0), FadingIn);
    EXPECT_FLOAT_EQ(fade.FadeAlpha, 0.98f);
    EXPECT_EQ(fade.LastFadePhase, FadingIn);   // the inner step saw the fade running

    fade.FadeAlpha = 0.4f;
    EXPECT_EQ(fade.Run(FadeOutStart, FadeKeepAlpha), FadingOut);
    EXPECT_FLOAT_EQ(fade.FadeAlpha, 0.43f);
    EXPECT_EQ(fade.LastFadePhase, FadingOut);
    EXPECT_EQ(fade.FadeHalfway, 0);

    fade.FadeAlpha = 0.0f;
    EXPECT_EQ(fade.Run(FadeInStart, FadeKeepAlpha), FadeIdle);   // ends at once
    EXPECT_EQ(fade.FadeAlpha, 0.0f);
    EXPECT_EQ(fade.LastFadePhase, FadingIn);

    fade.Run(FadeOutStart, 0);
    for (int i = 0; i < 70; ++i) fade.Run(FadeStep, 0);
    EXPECT_EQ(fade.FadePhase, FadeIdle);
    EXPECT_EQ(fade.LastFadePhase, FadingOut);
    EXPECT_EQ(fade.FadeAlpha, 1.0f);   // stays black
}

TEST_F(ScreenFadeTest, OverlayDarkensTheWholePictureAndSetsStatesBack) {
    ASSERT_EQ(StartRenderer(64, 48), 0);
    ScreenFade fade;
    fade.Init();
    fade.FadeAlpha = 0.5f;
    Frame([&] { fade.Run(FadeStep, 0); });
    ExpectDefaultStates("fade");
    const GoldenPicture picture = Picture();
    const std::string failure = CompareWithGolden("shell/tests/golden/fade_half.png", picture);
    EXPECT_EQ(failure, "");
    // Grey 0x55 at alpha 127/255: about 0x2A everywhere, corners included.
    const uint32_t corner = picture.pixels[static_cast<size_t>(47 * 64 + 63)];
    EXPECT_NEAR(static_cast<int>((corner >> 8) & 0xFF), 0x2A, 4);
    EXPECT_EQ(picture.pixels[0], corner);

    fade.FadeAlpha = 0.0f;
    Frame([&] { fade.Run(FadeStep, 0); });
    EXPECT_EQ(Picture().pixels[0], 0x525552u);   // a clear fade draws nothing
}
}  // namespace
