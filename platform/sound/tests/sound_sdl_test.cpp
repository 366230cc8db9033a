// The SDL back end on SDL's file-writing and missing drivers: mixing runs on SDL's own audio
// thread and what reaches the "device" is exactly what the mixer made.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sound/sound_output.h"
#include "tests/support/temp_game_folder.h"

namespace {

class SdlSoundTest : public TempGameFolder {};

TEST_F(SdlSoundTest, PlayedSamplesReachTheDeviceUnchanged) {
    SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
    SDL_setenv("SDL_DISKAUDIOFILE", "device.raw", 1);
    SoundOutput* output = nullptr;
    ASSERT_EQ(CreateSoundOutput(nullptr, &output), kSoundOk);

    std::vector<int16_t> samples;
    for (int i = 0; i < 2000; ++i) samples.insert(samples.end(), {int16_t(7 + 13 * i), int16_t(-5 - 11 * i)});
    const WaveFormat format{kWaveFormatPcm, 2, 44100, 44100 * 4, 4, 16, 0};
    SoundBufferDescription description{sizeof description, kSoundBufferStatic,
                                       static_cast<uint32_t>(samples.size() * 2), 0, &format};
    SoundBuffer* buffer = nullptr;
    ASSERT_EQ(output->CreateSoundBuffer(&description, &buffer), kSoundOk);
    void* part = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(buffer->Lock(0, 0, &part, &length, nullptr, nullptr, kSoundLockEntireBuffer), kSoundOk);
    std::memcpy(part, samples.data(), length);
    ASSERT_EQ(buffer->Unlock(part, length, nullptr, 0), kSoundOk);
    ASSERT_EQ(buffer->SetCurrentPosition(0), kSoundOk);
    ASSERT_EQ(buffer->Play(0, 0, 0), kSoundOk);

    // The device runs in real time; the sound lasts 45 ms. Wait for it to end (a stuck mixer would
    // hang here until the test's time limit).
    uint32_t status = kSoundStatusPlaying;
    while (status & kSoundStatusPlaying) {
        SDL_Delay(5);
        ASSERT_EQ(buffer->GetStatus(&status), kSoundOk);
    }
    buffer->Release();
    output->Release();

    const std::string written = ReadFile("device.raw");
    const std::string expected(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
    EXPECT_NE(written.find(expected), std::string::npos) << written.size() << " bytes written";
    SDL_setenv("SDL_AUDIODRIVER", "", 1);
}

TEST_F(SdlSoundTest, NoAudioDeviceGivesANegativeStatus) {
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SoundOutput* output = reinterpret_cast<SoundOutput*>(1);
    EXPECT_LT(CreateSoundOutput(nullptr, &output), 0);
    EXPECT_EQ(output, nullptr);
    SDL_setenv("SDL_AUDIODRIVER", "", 1);
}

}  // namespace
