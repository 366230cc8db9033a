// The game's 22 sound effects as the content generator writes them, loaded and released through
// the audio globals in the game's order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "audio/sound_globals.h"
#include "platform/sound/headless/headless_sound.h"
#include "platform/sound/sound_output.h"
#include "tests/support/temp_game_folder.h"

namespace {

class GameSoundsTest : public TempGameFolder {
protected:
    void SetUp() override {
        TempGameFolder::SetUp();
        // The missing-device switch belongs to no fixture, so it is cleared before Create depends
        // on it.
        HeadlessSound::SimulateMissingDevice(false);
        ASSERT_EQ(GlobalSoundDevice.Create(nullptr), kSoundOk);
    }
    void TearDown() override {
        // Runs even when SetUp stopped at its assertion. Effects go first because the device takes
        // their buffers with it.
        ReleaseAllSounds();
        GlobalSoundDevice.Release();
        TempGameFolder::TearDown();
    }
};

// Checks both sides of each frame, hence 2 * frames values; anything from -300 to 300, under one
// percent of full scale, counts as silence.
bool Audible(const int16_t* samples, uint32_t frames) {
    for (uint32_t i = 0; i < 2 * frames; ++i) {
        if (samples[i] > 300 || samples[i] < -300) return true;
    }
    return false;
}

#ifdef QUORVIK_SOUND_GENERATOR
TEST_F(GameSoundsTest, EveryGeneratedSoundLoadsAndPlays) {
    MakeFolder("Data");
    ASSERT_EQ(std::system("'" QUORVIK_SOUND_GENERATOR "' 2>/dev/null"), 0);
    LoadAllSounds();
    for (int i = 0; i < kGameSoundCount; ++i) {
        SCOPED_TRACE(GameSoundPaths[i]);
        SoundEffect& sound = *GameSounds[i];
        ASSERT_NE(sound.buffer, nullptr);
        const WaveFormat* format = WaveFormatOf(sound.format);
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->formatTag, kWaveFormatPcm);
        EXPECT_EQ(format->extraSize, 0);
        sound.Play();
        bool heard = false;
        // Mixes a tenth of a second at a time, 4410 frames at 44100 Hz, and stops at the first
        // audible one, so a quiet start is given up to five seconds.
        for (int tenth = 0; tenth < 50 && !heard; ++tenth) heard = Audible(HeadlessSound::Mix(4410), 4410);
        EXPECT_TRUE(heard);
        sound.Release();
        // Holds because no other effect is playing: each one is released before the next starts.
        EXPECT_EQ(HeadlessSound::Mix(16)[0], 0) << "a released sound stops";
    }
    ReleaseAllSounds();
    for (SoundEffect* sound : GameSounds) EXPECT_EQ(sound->buffer, nullptr);
}
#endif

// Without a Data folder every effect stays silent and the game goes on.
TEST_F(GameSoundsTest, MissingFilesLeaveEachEffectSilent) {
    // The device exists here, so it is the failed open of each file that keeps the effects empty.
    LoadAllSounds();
    for (SoundEffect* sound : GameSounds) {
        EXPECT_EQ(sound->buffer, nullptr);
        sound->Play();
    }
    ReleaseAllSounds();
    ReleaseAllSounds();
}

}  // namespace
