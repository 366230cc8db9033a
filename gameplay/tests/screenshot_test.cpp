// The README's picture of a wave in play, drawn by the game's renderer on the headless display
// from a scripted game: it must equal docs/play-screen.png (QUORVIK_RECORD_GOLDEN=1 rewrites it
// after a change to the game's look; look at it before committing).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "gameplay/alien_wave.h"
#include "gameplay/play_frame.h"
#include "gameplay/play_state.h"
#include "gameplay/tests/play_fixture.h"
#include "platform/graphics/headless/headless_display.h"
#include "tests/support/golden_image.h"

namespace {
class ScreenshotTest : public PlayFixture {};

TEST_F(ScreenshotTest, AWaveInPlayEqualsTheReadmeCopy) {
    // Wave 22, where every kind of alien is in the formation.
    StartGame();
    waveNumber = 21;
    BeginWave(false);
    ASSERT_TRUE(UntilFormed());
    const char* saveFolder = std::getenv("QUORVIK_PLAY_FRAMES");
    for (int f = 0; f < 200; ++f) {
        // Aim a little ahead of the front alien of the column nearest the ship, and fire.
        float target = 0.0f, best = 1e9f;
        for (const Alien& alien : Aliens) {
            if (alien.state != AlienState::InFormation) continue;
            const Vector3& p = alien.instance.object.position;
            const float lead = GlobalWave.marchDirection.x * GlobalWave.marchSpeed * (p.z - 10.0f) / 4.0f;
            const float score = std::fabs(p.x + lead - GlobalShip.instance.object.position.x) + p.z * 0.05f;
            if (score < best) {
                best = score;
                target = p.x + lead;
            }
        }
        const int dx = static_cast<int>(std::lround((target - GlobalShip.instance.object.position.x) * 3.0f));
        if (f == 199) powerLevel = 3;   // three hits in a row
        MouseFrame(dx > 24 ? 24 : (dx < -24 ? -24 : dx), true);
        if (f == 150) GlobalShipShield.state = ShieldRequested;   // a shield capsule caught
        if (saveFolder && f % 10 == 9) {
            HeadlessWriteFramePng((std::string(saveFolder) + "/shot-" + std::to_string(f) + ".png").c_str());
        }
    }
    const HeadlessFrame frame = HeadlessLastFrame();
    ASSERT_NE(frame.pixels, nullptr);
    const GoldenPicture picture = PictureFrom16Bit(frame.pixels, frame.width, frame.height, frame.pitch, false);
    EXPECT_EQ(CompareWithGolden("docs/play-screen.png", picture), "");
}
}  // namespace
