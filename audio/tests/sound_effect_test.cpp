// Sound effects through the headless sound output: what a loaded effect mixes, restarts, failed
// loads, a machine without an audio device, the release table, and play without allocation.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/sound_globals.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/wav_fixtures.h"
#include "diag/allocation_tracker.h"
#include "platform/debug/debug_output.h"
#include "platform/sound/headless/headless_sound.h"
#include "platform/sound/sound_output.h"
#include "tests/support/temp_game_folder.h"

namespace {

std::vector<int16_t> Ramp(int count, int step) {
    std::vector<int16_t> ramp;
    for (int i = 0; i < count; ++i) ramp.push_back(static_cast<int16_t>(step * (i + 1)));
    return ramp;
}

// Left and right of each frame of a mono signal, for `count` frames from `from`.
std::vector<int16_t> BothSides(const std::vector<int16_t>& mono, size_t from, size_t count) {
    std::vector<int16_t> stereo;
    for (size_t i = from; i < from + count; ++i) stereo.insert(stereo.end(), {mono[i], mono[i]});
    return stereo;
}

std::vector<int16_t> Mixed(uint32_t frames) {
    const int16_t* samples = HeadlessSound::Mix(frames);
    return samples ? std::vector<int16_t>(samples, samples + 2 * frames) : std::vector<int16_t>();
}

std::vector<int16_t> Silence(uint32_t frames) { return std::vector<int16_t>(2 * frames, 0); }

// The bytes an effect's buffer holds.
std::string BufferBytes(SoundBuffer* buffer) {
    void* part = nullptr;
    uint32_t length = 0;
    if (!buffer || buffer->Lock(0, 0, &part, &length, nullptr, nullptr, kSoundLockEntireBuffer) < 0) return "";
    std::string bytes(static_cast<char*>(part), length);
    buffer->Unlock(part, length, nullptr, 0);
    return bytes;
}

int OpenFileCount() {
    int count = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (readdir(fds)) ++count;
        closedir(fds);
    }
    return count;
}

int Occurrences(const DebugCapture& capture, const char* text) {
    int count = 0;
    for (const char* at = capture.text; at && (at = std::strstr(at, text)); at += std::strlen(text)) ++count;
    return count;
}

class SoundEffectTest : public TempGameFolder {
protected:
    void SetUp() override {
        TempGameFolder::SetUp();
        HeadlessSound::SimulateMissingDevice(false);
        ASSERT_EQ(GlobalSoundDevice.Create(nullptr), kSoundOk);
        effect.Init();
    }
    void TearDown() override {
        effect.Release();
        ReleaseAllSounds();
        GlobalSoundDevice.Release();
        HeadlessSound::SimulateMissingDevice(false);
        TempGameFolder::TearDown();
    }

    SoundEffect effect;
    const std::vector<int16_t> ramp = Ramp(200, 100);
};

TEST_F(SoundEffectTest, LoadedEffectMixesItsSamplesInItsOwnFormat) {
    WriteFile("ramp.wav", PcmWav(1, 44100, 16, Samples16(ramp)));
    effect.Load("ramp.wav");
    ASSERT_NE(effect.buffer, nullptr);
    EXPECT_EQ(Mixed(4), Silence(4)) << "nothing plays before Play";
    effect.Play();
    std::vector<int16_t> expected = BothSides(ramp, 0, ramp.size());
    const std::vector<int16_t> after = Silence(10);
    expected.insert(expected.end(), after.begin(), after.end());
    EXPECT_EQ(Mixed(static_cast<uint32_t>(ramp.size() + 10)), expected) << "once, then silence";

    // Other formats are kept as the file has them; the output converts while mixing.
    struct Case {
        const char* name;
        uint16_t channels, bits;
        uint32_t rate;
    };
    const Case cases[] = {
        {"8-bit mono 22050 Hz", 1, 8, 22050},
        {"8-bit stereo 11025 Hz", 2, 8, 11025},
        {"16-bit stereo 44100 Hz", 2, 16, 44100},
    };
    const std::string samples = "\x10\x20\x30\x40\x50\x60\x70\x80";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("other.wav", PcmWav(c.channels, c.rate, c.bits, samples));
        effect.Load("other.wav");
        ASSERT_NE(effect.buffer, nullptr);
        EXPECT_EQ(BufferBytes(effect.buffer), samples);
        const WaveFormat* format = WaveFormatOf(effect.format);
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->channels, c.channels);
        EXPECT_EQ(format->bitsPerSample, c.bits);
        EXPECT_EQ(format->samplesPerSecond, c.rate);
        EXPECT_EQ(effect.description.format, format);
        EXPECT_EQ(effect.description.bufferBytes, samples.size());
    }
}

// Playing again cuts the running playback and starts over: the first playback does not go on
// under the second.
TEST_F(SoundEffectTest, PlayRestartsAPlayingEffectFromTheBeginning) {
    WriteFile("ramp.wav", PcmWav(1, 44100, 16, Samples16(ramp)));
    effect.Load("ramp.wav");
    effect.Play();
    EXPECT_EQ(Mixed(50), BothSides(ramp, 0, 50));
    effect.Play();
    EXPECT_EQ(Mixed(50), BothSides(ramp, 0, 50));
    EXPECT_EQ(Mixed(50), BothSides(ramp, 50, 50));
    effect.Play();
    effect.Play();
    EXPECT_EQ(Mixed(30), BothSides(ramp, 0, 30));
}

// Every way a load can fail leaves the effect empty and silent, closes the file, and returns the
// format record through the tracker; a good load before it is not kept half-replaced.
TEST_F(SoundEffectTest, FailedLoadLeavesTheEffectEmptyAndTheFileClosed) {
    const std::string fmt = Chunk("fmt ", Fmt16(1, 1, 44100, 16));
    struct Case {
        const char* name;
        std::string file;  // nothing written when empty
    };
    const Case cases[] = {
        {"missing file", ""},
        {"RIFF of another form type", Riff("AVI ", fmt + Chunk("data", Samples16(ramp)))},
        {"no data chunk", Riff("WAVE", fmt)},
        {"empty data chunk", Riff("WAVE", fmt + Chunk("data", ""))},
        {"data cut short by the end of the file", Riff("WAVE", fmt + ChunkDeclaring("data", 4000, Samples16(ramp)))},
        {"data chunk of 4 GB", Riff("WAVE", fmt + ChunkDeclaring("data", 0xFFFFFF00u, Samples16(ramp)))},
        {"a format the output cannot play",
         Riff("WAVE", Chunk("fmt ", Fmt16(2, 1, 22050, 4) + Le16(2) + "xy") + Chunk("data", "abcd"))},
        {"24-bit samples", PcmWav(1, 44100, 24, std::string(30, '\x01'))},
    };
    WriteFile("good.wav", PcmWav(1, 44100, 16, Samples16(ramp)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove("bad.wav");
        if (!c.file.empty()) WriteFile("bad.wav", c.file);
        effect.Load("good.wav");
        ASSERT_NE(effect.buffer, nullptr);
        const int files = OpenFileCount();
        effect.Load("bad.wav");
        EXPECT_EQ(effect.buffer, nullptr);
        EXPECT_EQ(effect.format, nullptr);
        EXPECT_EQ(OpenFileCount(), files);
        effect.Play();
        EXPECT_EQ(Mixed(8), Silence(8));
        effect.Release();
    }
}

TEST_F(SoundEffectTest, MissingDeviceLeavesTheGameSilentAndHarmless) {
    WriteFile("ramp.wav", PcmWav(1, 44100, 16, Samples16(ramp)));
    GlobalSoundDevice.Release();
    HeadlessSound::SimulateMissingDevice(true);
    EXPECT_LT(GlobalSoundDevice.Create(nullptr), 0);
    EXPECT_EQ(GlobalSoundDevice.Output(), nullptr);
    EXPECT_EQ(GlobalSoundDevice.primary, nullptr);

    const int files = OpenFileCount();
    effect.Load("ramp.wav");
    EXPECT_EQ(effect.buffer, nullptr);
    EXPECT_EQ(effect.format, nullptr);
    EXPECT_EQ(OpenFileCount(), files);
    effect.Play();
    effect.Release();
    effect.Release();
    LoadAllSounds();
    for (SoundEffect* sound : GameSounds) {
        EXPECT_EQ(sound->buffer, nullptr);
        sound->Play();
    }
    ReleaseAllSounds();
    GlobalSoundDevice.Release();
    GlobalSoundDevice.Release();
    EXPECT_EQ(HeadlessSound::Mix(16), nullptr);

    // The device comes up once it is there, and a second Create leaves the first one alone.
    HeadlessSound::SimulateMissingDevice(false);
    ASSERT_EQ(GlobalSoundDevice.Create(nullptr), kSoundOk);
    SoundOutput* output = GlobalSoundDevice.Output();
    EXPECT_EQ(GlobalSoundDevice.Create(nullptr), kSoundAllocated);
    EXPECT_EQ(GlobalSoundDevice.Output(), output);
    effect.Load("ramp.wav");
    effect.Play();
    EXPECT_EQ(Mixed(20), BothSides(ramp, 0, 20));
}

// The lifetime table: every release is harmless on an effect never loaded or already released,
// and the format record goes back through the tracker exactly once.
TEST_F(SoundEffectTest, ReleaseIsHarmlessAndReturnsTheFormatOnce) {
    WriteFile("ramp.wav", PcmWav(1, 44100, 16, Samples16(ramp)));
    struct Case {
        const char* name;
        bool load;
        int releases;
        int expectedDeletes;
    };
    const Case cases[] = {
        {"never loaded -> Release", false, 1, 0},
        {"never loaded -> Release -> Release", false, 2, 0},
        {"Load -> Release", true, 1, 1},
        {"Load -> Release -> Release", true, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundEffect subject;
        subject.Init();
        if (c.load) subject.Load("ramp.wav");
        EXPECT_EQ(subject.buffer != nullptr, c.load);
        DebugCapture capture;
        SetDebugOutputCapture(&capture);
        for (int i = 0; i < c.releases; ++i) subject.Release();
        SetDebugOutputCapture(nullptr);
        EXPECT_EQ(Occurrences(capture, "delete"), c.expectedDeletes);
        EXPECT_EQ(subject.buffer, nullptr);
        EXPECT_EQ(subject.format, nullptr);
        subject.Play();
    }

    // Loading over a loaded effect releases what it held: far more loads than the output has
    // buffers, and it still has room.
    for (int i = 0; i < 2 * kMaxSoundBuffers; ++i) effect.Load("ramp.wav");
    ASSERT_NE(effect.buffer, nullptr);
    effect.Init();
    EXPECT_EQ(effect.buffer, nullptr);
    SoundEffect other;
    other.Init();
    for (int i = 0; i < kMaxSoundBuffers; ++i) other.Load("ramp.wav");
    EXPECT_NE(other.buffer, nullptr);
    other.Release();
}

// Scripted frames of play: effects started and restarted every frame, a frame's worth of output
// mixed after each, and not one allocation.
TEST_F(SoundEffectTest, PlayAllocatesNothing) {
    WriteFile("a.wav", PcmWav(1, 44100, 16, Samples16(Ramp(3000, 3))));
    WriteFile("b.wav", PcmWav(2, 22050, 8, std::string(2000, '\x90')));
    SoundEffect second;
    second.Init();
    effect.Load("a.wav");
    second.Load("b.wav");
    ASSERT_NE(effect.buffer, nullptr);
    ASSERT_NE(second.buffer, nullptr);
    constexpr uint32_t kFrameSamples = 44100 / 30;
    HeadlessSound::Mix(kFrameSamples);  // the test's own mix buffer, sized once

    // The counter sees an allocation when there is one.
    AllocationCounter::Start();
    static void* volatile block = nullptr;
    block = std::malloc(32);
    std::free(block);
    ASSERT_GT(AllocationCounter::Stop(), 0u);

    AllocationCounter::Start();
    for (int frame = 0; frame < 300; ++frame) {
        if (frame % 3 == 0) effect.Play();
        if (frame % 7 == 0) second.Play();
        HeadlessSound::Mix(kFrameSamples);
    }
    EXPECT_EQ(AllocationCounter::Stop(), 0u);
    second.Release();
}

}  // namespace
