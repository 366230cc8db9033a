// The play modes in play: Escape, Pause (also pressed twice quickly), losing and regaining the
// window, and the victory after the last wave.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/frontend_globals.h"
#include "gameplay/alien_wave.h"
#include "gameplay/play_frame.h"
#include "gameplay/play_state.h"
#include "gameplay/tests/play_fixture.h"
#include "platform/graphics/headless/headless_display.h"
#include "platform/window/headless/headless_events.h"
#include "platform/window/virtual_key.h"
#include "platform/window/window.h"
#include "shell/shell_globals.h"

namespace {
// Drives the play loop one frame at a time with scripted keys and window focus events, then reads
// the play mode, the screen fade and the alien positions to see what each event did. Most tests
// begin from a small formation that has arrived and holds its fire, with no fade running, so a
// change in those values comes from the scripted event. The x position of the first alien serves
// as the sign of whether play is moving or frozen. The tests share the game's global state, and
// events pushed before a frame are delivered in that frame.
class PlayModeTest : public PlayFixture {
protected:
    void StartFormedWave(uint32_t number = 1) {
        Wave wave;
        for (int c = 0; c < 4; ++c) wave.cells[10][c] = 1;
        WriteWave(number, wave);
        StartGame();
        // BeginWave moves on to the next number, so waveNumber is set one below the wave wanted.
        // The wave file is written before this, because the wave is built from it.
        if (number != 1) {
            waveNumber = number - 1;
            BeginWave(false);
        }
        ASSERT_TRUE(UntilFormed());
        // The largest 32-bit interval keeps the aliens from firing, so no shot hits the ship in
        // the middle of a test.
        GlobalWave.alienFireInterval = 0xFFFFFFFF;
        FinishFade();
    }
    static float AlienX() { return Aliens[0].instance.object.position.x; }
};

TEST_F(PlayModeTest, EscapeFadesOutFromTheCurrentOpacityThenFilesTheScore) {
    StartFormedWave();
    // High enough to take the top row, hence slot 0 for the name entry below.
    score = 9999990;
    GlobalScreenFade.FadeAlpha = 0.4f;
    HeadlessEvents::PushKey(kKeyEscape);
    Frame();
    EXPECT_EQ(PlayMode, Stopped);
    // The frame of the key press counts three fade steps, later frames one each: 0.4 + 0.045 =
    // 0.445. Starting again from zero would give 0.045.
    EXPECT_NEAR(GlobalScreenFade.FadeAlpha, 0.4f + 3 * 0.015f, 1e-5f);
    // The aliens keep moving behind the fade.
    const float x = AlienX();
    Frame();
    EXPECT_NE(AlienX(), x);
    // From 0.445 the fade needs 37 more steps of 0.015 to reach 1, well inside the limit of 60
    // frames.
    ASSERT_TRUE(FramesUntil([] { return InPlay == 0; }, 60));
    EXPECT_EQ(GlobalHighScoreTable.rows[0].score, 9999990u);
    EXPECT_EQ(NameEntrySlot, 0);
}

TEST_F(PlayModeTest, PauseIsIgnoredWhileTheAliensArrive) {
    Wave wave;
    wave.cells[0][0] = 1;
    WriteWave(1, wave);
    StartGame();
    Frames(5);
    HeadlessEvents::PushKey(kKeyPause);
    Frame();
    EXPECT_EQ(PlayMode, Running);
    EXPECT_EQ(GlobalWave.phase, AliensArriving);
}

// The second press, while the screen is still darkening, fades back in from the opacity reached.
TEST_F(PlayModeTest, PausePressedTwiceQuicklyUnpausesFromTheOpacityReached) {
    StartFormedWave();
    HeadlessEvents::PushKey(kKeyPause);
    Frame();
    EXPECT_EQ(PlayMode, Paused);
    EXPECT_EQ(GlobalScreenFade.FadePhase, FadingOut);
    EXPECT_STREQ(MessageText.Text(), "PAUSED");
    const float x = AlienX();
    Frames(4);
    EXPECT_EQ(AlienX(), x) << "nothing moves while paused";
    const float reached = GlobalScreenFade.FadeAlpha;
    // Three steps in the frame of the press and one in each of the four after it: 7 * 0.015 =
    // 0.105.
    EXPECT_NEAR(reached, 7 * 0.015f, 1e-5f);
    HeadlessEvents::PushKey(kKeyPause);
    Frame();
    EXPECT_EQ(GlobalScreenFade.FadePhase, FadingIn);
    // Fading in also takes three steps at the press, but of 0.01: 0.105 - 0.03 = 0.075.
    EXPECT_NEAR(GlobalScreenFade.FadeAlpha, reached - 3 * 0.01f, 1e-5f);
    EXPECT_EQ(PlayMode, Paused) << "until the fade-in ends";
    // Escape does nothing while paused.
    HeadlessEvents::PushKey(kKeyEscape);
    // The Escape arrives in the first of these frames, with about 0.075 of the fade left and the
    // mode still Paused. InPlay staying 1 afterwards shows that it was dropped, not kept for
    // later.
    ASSERT_TRUE(FramesUntil([] { return PlayMode == Running; }, 20));
    EXPECT_EQ(GlobalScreenFade.FadeAlpha, 0.0f);
    EXPECT_EQ(InPlay, 1);
    Frame();
    EXPECT_NE(AlienX(), x);
}

TEST_F(PlayModeTest, PausePressedAgainDuringTheFadeBackInDarkensAgain) {
    StartFormedWave();
    HeadlessEvents::PushKey(kKeyPause);
    Frames(70);   // black
    HeadlessEvents::PushKey(kKeyPause);
    // Seven steps of 0.01 clear only 0.07 of the black, so the third press lands well inside the
    // fade-in.
    Frames(5);
    ASSERT_EQ(GlobalScreenFade.FadePhase, FadingIn);
    HeadlessEvents::PushKey(kKeyPause);
    Frame();
    EXPECT_EQ(GlobalScreenFade.FadePhase, FadingOut);
    EXPECT_EQ(PlayMode, Paused);
}

TEST_F(PlayModeTest, LosingTheWindowStopsPlayUntilItReturnsUnlessPaused) {
    StartFormedWave();
    HeadlessEvents::PushFocus(kActivateInactive);
    Frame();
    EXPECT_EQ(PlayMode, Inactive);
    const float x = AlienX();
    Frames(3);
    EXPECT_EQ(AlienX(), x);
    HeadlessEvents::PushFocus(kActivateClick);
    // The focus event reaches the window procedure before the play frame runs, so the aliens
    // already move in this same frame.
    Frame();
    EXPECT_EQ(PlayMode, Running);
    EXPECT_NE(AlienX(), x);
    EXPECT_EQ(MouseAcquired, 1);

    HeadlessEvents::PushKey(kKeyPause);
    Frame();
    HeadlessEvents::PushFocus(kActivateInactive);
    Frame();
    // The pause must outrank the loss of the window: if the mode became Inactive here, regaining
    // the window would set the game running.
    EXPECT_EQ(PlayMode, Paused);
    HeadlessEvents::PushFocus(kActivateActive);
    Frame();
    EXPECT_EQ(PlayMode, Paused) << "a paused game stays paused";
}

// While paused nothing moves, so frames differ only by what is drawn: a ship hidden by its blink
// is not drawn but its shield is; a destroyed ship shows neither.
TEST_F(PlayModeTest, AHiddenShipShowsItsShieldAndADestroyedOneNeither) {
    StartFormedWave();
    PlayMode = Paused;
    GlobalScreenFade.LastFadePhase = FadingOut;   // no fade to finish: the pause stands
    // Draws one frame in the given state and copies its pixels, so that pictures of different
    // frames can be compared whole.
    auto draw = [](ShipState state, uint8_t hidden, ShieldState shield) {
        GlobalShip.state = state;
        GlobalShip.hidden = hidden;
        GlobalShipShield.state = shield;
        Frame();
        const HeadlessFrame frame = HeadlessLastFrame();
        return std::vector<uint16_t>(frame.pixels, frame.pixels + frame.width * frame.height);
    };
    const auto shown = draw(ShipState::Playing, 0, ShieldOff);
    const auto hidden = draw(ShipState::Playing, 1, ShieldOff);
    const auto hiddenShielded = draw(ShipState::Playing, 1, ShieldShown);
    // Passes hidden as 0 and the shield as shown, so only the Destroyed state can keep both out of
    // the picture. The picture with neither is `hidden`, which this one must equal.
    const auto destroyedShielded = draw(ShipState::Destroyed, 0, ShieldShown);
    EXPECT_NE(shown, hidden) << "the ship is drawn unless hidden";
    EXPECT_NE(hidden, hiddenShielded) << "the shield is drawn while the ship is hidden";
    EXPECT_EQ(hidden, destroyedShielded) << "neither ship nor shield once destroyed";
    EXPECT_EQ(PlayMode, Paused);
}

// The victory text stands 500 frames; the front end returns on the frame after it is gone,
// although the fade-out finished long before.
TEST_F(PlayModeTest, TheLastWaveWonShowsTheVictoryForFiveHundredFrames) {
    StartFormedWave(kLastWave);
    // One strike for each of the four aliens of the formation clears the wave, and the next frame
    // finds it won.
    for (int k = 0; k < 4; ++k) Aliens[k].Strike();
    Frame();
    ASSERT_TRUE(VictoryMessage.showing);
    EXPECT_EQ(PlayMode, Stopped);
    EXPECT_EQ(VictoryMessage.counter, 1u);
    int frames = 1;
    while (InPlay && frames < 700) {
        Frame();
        ++frames;
        // The counter stands at 1 after the first frame, so it runs level with `frames`: the text
        // still shows at 499 and is gone at 500 with InPlay still 1, and frame 501 ends the game.
        // The bound of 700 only stops a victory that never ends.
        if (frames == 500) {
            EXPECT_FALSE(VictoryMessage.showing);
            EXPECT_EQ(InPlay, 1);
        }
        if (frames == 499) {
            EXPECT_TRUE(VictoryMessage.showing);
        }
    }
    EXPECT_EQ(frames, 501);
    EXPECT_EQ(waveNumber, kLastWave);
    EXPECT_EQ(GlobalShip.state, ShipState::Destroyed);
}
}  // namespace
