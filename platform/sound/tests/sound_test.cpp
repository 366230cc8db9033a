// The sound output through the headless back end: what the mixer makes of each sample format,
// restarts, locking, the primary buffer, and every refused call.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/sound/headless/headless_sound.h"
#include "platform/sound/sound_output.h"

namespace {

// Derives the dependent fields from the three that matter: 16-bit stereo at 44100 gives a block of
// 2 * 16 / 8 = 4 bytes and 176400 bytes per second. Nothing is checked, so the refusal tests can
// also build formats such as 24-bit or six channels with it.
WaveFormat Pcm(uint16_t bits, uint16_t channels, uint32_t rate) {
    const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    return WaveFormat{kWaveFormatPcm, channels, rate, rate * block, block, bits, 0};
}

// Copies the samples in the host's byte order, two bytes each, so four mono samples make an 8-byte
// buffer.
std::vector<uint8_t> Bytes16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// Each call moves playback on by `frames`, so successive calls hear successive stretches of a
// buffer. A null result from the back end becomes an empty vector, which fails the comparison
// instead of being read.
std::vector<int16_t> Mixed(uint32_t frames) {
    const int16_t* samples = HeadlessSound::Mix(frames);
    return samples ? std::vector<int16_t>(samples, samples + 2 * frames) : std::vector<int16_t>();
}

// Left and right of each frame of a mono signal.
std::vector<int16_t> BothSides(const std::vector<int16_t>& mono) {
    // One mono value becomes two entries, so {100, 300} turns into {100, 100, 300, 300}.
    std::vector<int16_t> stereo;
    for (int16_t sample : mono) stereo.insert(stereo.end(), {sample, sample});
    return stereo;
}

// Opens the output before each test and closes it afterwards. The process has one output, so a
// test that left it open would make the next SetUp fail with kSoundAllocated.
class SoundOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the creation below, which fails while a missing device is simulated.
        HeadlessSound::SimulateMissingDevice(false);
        ASSERT_EQ(CreateSoundOutput(nullptr, &output), kSoundOk);
        ASSERT_NE(output, nullptr);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a failed assertion in SetUp, when `output` may still
        // be null. A test that already released the output may reach this too, since a second
        // release is harmless.
        if (output) output->Release();
    }

    // A secondary buffer holding `bytes`, written through Lock and Unlock as a loader would.
    SoundBuffer* MakeBuffer(const WaveFormat& format, const std::vector<uint8_t>& bytes) {
        // The description only points at `format`, so the caller's record has to live through the
        // creation call.
        SoundBufferDescription description{sizeof description, kSoundBufferStatic,
                                           static_cast<uint32_t>(bytes.size()), 0, &format};
        SoundBuffer* buffer = nullptr;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // method has to return a pointer. The null check below then stops the fill.
        EXPECT_EQ(output->CreateSoundBuffer(&description, &buffer), kSoundOk);
        if (!buffer) return nullptr;
        void* part = nullptr;
        uint32_t length = 0;
        // The entire-buffer flag makes the zero offset and length acceptable; without it a length
        // of zero is refused.
        EXPECT_EQ(buffer->Lock(0, 0, &part, &length, nullptr, nullptr, kSoundLockEntireBuffer), kSoundOk);
        EXPECT_EQ(length, bytes.size());
        std::memcpy(part, bytes.data(), length);
        EXPECT_EQ(buffer->Unlock(part, length, nullptr, 0), kSoundOk);
        return buffer;
    }

    // A fatal failure in here leaves only this helper, not the calling test, so the mixed output
    // compared afterwards has to show that playback began.
    static void Restart(SoundBuffer* buffer) {
        ASSERT_EQ(buffer->SetCurrentPosition(0), kSoundOk);
        ASSERT_EQ(buffer->Play(0, 0, 0), kSoundOk);
    }

    // `status` starts at 0, so a failed query reads as not playing as well as failing the
    // expectation.
    static bool Playing(SoundBuffer* buffer) {
        uint32_t status = 0;
        EXPECT_EQ(buffer->GetStatus(&status), kSoundOk);
        return status & kSoundStatusPlaying;
    }

    SoundOutput* output = nullptr;
};

// Every convertible format against hand-worked output: 8-bit samples are unsigned (128 is 0,
// 192 is +16384), mono feeds both sides, other rates are resampled by linear interpolation, and
// the last frame is held rather than blended with what follows the buffer.
TEST_F(SoundOutputTest, ConvertsEachFormatTo44100HzStereo16Bit) {
    struct Case {
        const char* name;
        WaveFormat format;
        std::vector<uint8_t> bytes;
        std::vector<int16_t> expected;  // stereo frames, left first
    };
    // An 8-bit value v becomes (v - 128) * 256, so 64 gives -16384 and 255 gives 32512. At 22050
    // Hz every second output frame is a midpoint: (-16384 + 32512) / 2 = 8064. At 11025 Hz the
    // right side climbs from -32768 to 32512 in quarters of 16320: -16448, -128, 16192.
    const Case cases[] = {
        {"8-bit mono 22050: each sample, then the midpoint to the next", Pcm(8, 1, 22050),
         {128, 192, 64, 255},
         BothSides({0, 8192, 16384, 0, -16384, 8064, 32512, 32512})},
        {"8-bit stereo 11025: quarter steps on each side", Pcm(8, 2, 11025),
         {128, 0, 192, 255},
         {0, -32768, 4096, -16448, 8192, -128, 12288, 16192,
          16384, 32512, 16384, 32512, 16384, 32512, 16384, 32512}},
        {"16-bit stereo 44100: copied", Pcm(16, 2, 44100), Bytes16({1000, -1000, -32768, 32767}),
         {1000, -1000, -32768, 32767}},
        {"16-bit mono 44100: both sides", Pcm(16, 1, 44100), Bytes16({1234, -4321}),
         BothSides({1234, -4321})},
        {"16-bit mono 88200: every other sample", Pcm(16, 1, 88200), Bytes16({100, 200, 300, 400, 500}),
         BothSides({100, 300, 500})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundBuffer* buffer = MakeBuffer(c.format, c.bytes);
        ASSERT_NE(buffer, nullptr);
        Restart(buffer);
        // `expected` holds two values per frame, so its size is halved to get the frame count.
        const uint32_t frames = static_cast<uint32_t>(c.expected.size() / 2);
        std::vector<int16_t> expected = c.expected;
        expected.insert(expected.end(), 4, 0);  // then silence: the buffer stopped at its end
        // The two extra frames are asked for in the same call, so the buffer's end falls inside a
        // mix and the rest of that block must be filled with zeros.
        EXPECT_EQ(Mixed(frames + 2), expected);
        EXPECT_FALSE(Playing(buffer));
        // The buffer keeps the file's bytes; nothing was converted in place.
        void* part = nullptr;
        uint32_t length = 0;
        ASSERT_EQ(buffer->Lock(0, 0, &part, &length, nullptr, nullptr, kSoundLockEntireBuffer), kSoundOk);
        EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(part), static_cast<uint8_t*>(part) + length), c.bytes);
        // Unlocked only after the comparison has copied the bytes, because the pointer from Lock
        // is good just while the lock is held.
        buffer->Unlock(part, length, nullptr, 0);
        // Creation gave one reference, so this release reaches zero and the buffer is gone before
        // the next case uses the same output.
        EXPECT_EQ(buffer->Release(), 0u);
    }
}

TEST_F(SoundOutputTest, SumsPlayingBuffersWithSaturation) {
    SoundBuffer* a = MakeBuffer(Pcm(16, 1, 44100), Bytes16({30000, -30000, 1000}));
    SoundBuffer* b = MakeBuffer(Pcm(16, 1, 44100), Bytes16({30000, -30000, -3000}));
    // A buffer full of 128 must add exactly nothing; a wrong zero point for 8-bit samples would
    // shift the sums below.
    SoundBuffer* quiet = MakeBuffer(Pcm(8, 1, 44100), {128, 128, 128});
    Restart(a);
    Restart(b);
    Restart(quiet);
    // 30000 + 30000 = 60000 is clamped to 32767 and -60000 to -32768, where plain 16-bit addition
    // would wrap around. 1000 - 3000 = -2000 shows that sums within range are left alone.
    EXPECT_EQ(Mixed(3), BothSides({32767, -32768, -2000}));
}

// Playing again cuts the running playback: the second start is heard alone, never on top of the
// first. Play without a rewind changes nothing, and the position may be set while playing.
TEST_F(SoundOutputTest, RewindAndPlayRestartsAPlayingBuffer) {
    // Every frame has its own value, so a wrong position shows up at once, and the top value of
    // 1990 stays far from saturation.
    std::vector<int16_t> ramp;
    for (int i = 0; i < 200; ++i) ramp.push_back(static_cast<int16_t>(10 * i));
    SoundBuffer* buffer = MakeBuffer(Pcm(16, 1, 44100), Bytes16(ramp));
    // The expected stereo output for `count` frames starting at frame `from`; the two together
    // must not pass the ramp's 200 frames.
    auto part = [&](int from, int count) {
        return BothSides(std::vector<int16_t>(ramp.begin() + from, ramp.begin() + from + count));
    };

    Restart(buffer);
    EXPECT_EQ(Mixed(50), part(0, 50));
    // Restarted at frame 50 while still playing. Were both playbacks mixed, the first frame would
    // be 500 + 0 rather than 0.
    Restart(buffer);
    EXPECT_EQ(Mixed(50), part(0, 50));
    ASSERT_EQ(buffer->Play(0, 0, 0), kSoundOk);
    EXPECT_EQ(Mixed(50), part(50, 50));
    // Positions are byte offsets. 2 * 150 + 1 = 301 is the second byte of frame 150, and playback
    // must round down to the frame's start, or the samples would be read from misaligned halves.
    ASSERT_EQ(buffer->SetCurrentPosition(2 * 150 + 1), kSoundOk);  // inside frame 150
    EXPECT_EQ(Mixed(50), part(150, 50));
    // Frames 150 to 199 used up the buffer exactly, so playback must count as ended without a
    // further mix to discover it.
    EXPECT_FALSE(Playing(buffer));
    EXPECT_EQ(Mixed(10), BothSides(std::vector<int16_t>(10, 0)));
    // A finished buffer starts again from the beginning.
    ASSERT_EQ(buffer->Play(0, 0, 0), kSoundOk);
    EXPECT_EQ(Mixed(10), part(0, 10));
}

TEST_F(SoundOutputTest, LockHandsOutTheBufferAndSilencesItUntilUnlock) {
    // One byte per frame, so the byte offsets in this test are also frame numbers.
    const WaveFormat format = Pcm(8, 1, 44100);
    SoundBufferDescription description{sizeof description, kSoundBufferStatic, 8, 0, &format};
    SoundBuffer* buffer = nullptr;
    ASSERT_EQ(output->CreateSoundBuffer(&description, &buffer), kSoundOk);
    Restart(buffer);
    EXPECT_EQ(Mixed(2), BothSides({0, 0})) << "a new 8-bit buffer holds silence (128)";

    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    // Four bytes from offset 6 of an 8-byte buffer: two fit before the end, and the other two are
    // handed out as a second part at offset 0.
    ASSERT_EQ(buffer->Lock(6, 4, &part1, &bytes1, &part2, &bytes2, 0), kSoundOk);
    EXPECT_EQ(bytes1, 2u);
    EXPECT_EQ(bytes2, 2u);
    // `part2` is the start of the buffer, so six bytes further on is where the first part begins.
    EXPECT_EQ(static_cast<uint8_t*>(part2) + 6, part1) << "the second part wraps to the start";
    EXPECT_EQ(static_cast<uint8_t*>(part1)[0], 128);
    std::memset(part1, 255, bytes1);
    std::memset(part2, 255, bytes2);
    // The refused lock has to leave `part1` and `bytes1` as they were, since the final unlock
    // passes them back.
    EXPECT_EQ(buffer->Lock(0, 0, &part1, &bytes1, nullptr, nullptr, kSoundLockEntireBuffer), kSoundInvalidCall);
    EXPECT_EQ(Mixed(2), BothSides({0, 0})) << "a locked buffer is not read";
    // Unlock expects the first part's pointer first. The refusal must also keep the lock in place,
    // or the correct unlock after it would fail.
    EXPECT_EQ(buffer->Unlock(part2, bytes2, nullptr, 0), kSoundInvalidParam);
    // Bytes 0 and 1 now hold 255 as well, but they lie behind the play position and are not heard.
    ASSERT_EQ(buffer->Unlock(part1, bytes1, part2, bytes2), kSoundOk);
    // Mixing resumes at frame 2, where it was stopped by the lock: 128 128 128 128 255 255.
    EXPECT_EQ(Mixed(6), BothSides({0, 0, 0, 0, 32512, 32512}));
}

// Formats the mixer cannot convert, damaged sizes and malformed records are refused with a
// failure status, and no buffer comes back.
TEST_F(SoundOutputTest, RefusesBuffersItCannotMix) {
    // Each case starts from a valid record and `change` spoils it, so the status can be traced to
    // that one alteration.
    struct Case {
        const char* name;
        std::function<void(SoundBufferDescription&, WaveFormat&)> change;
        int32_t expected;
    };
    // A block size of 3 contradicts the 2 channels x 2 bytes = 4 of the base format. The 4 GB size
    // is still a multiple of 4, so it is wrong by its magnitude alone and gets the memory status
    // instead of the parameter one.
    const Case cases[] = {
        {"floating-point samples", [](auto&, WaveFormat& f) { f.formatTag = 3; }, kSoundBadFormat},
        {"24-bit samples", [](auto&, WaveFormat& f) { f = Pcm(24, 2, 44100); }, kSoundBadFormat},
        {"no channels", [](auto&, WaveFormat& f) { f = Pcm(16, 0, 44100); }, kSoundBadFormat},
        {"six channels", [](auto&, WaveFormat& f) { f = Pcm(16, 6, 44100); }, kSoundBadFormat},
        {"rate 0", [](auto&, WaveFormat& f) { f.samplesPerSecond = 0; }, kSoundBadFormat},
        {"rate 1 MHz", [](auto&, WaveFormat& f) { f.samplesPerSecond = 1000000; }, kSoundBadFormat},
        {"block size not channels x bytes", [](auto&, WaveFormat& f) { f.blockAlign = 3; }, kSoundBadFormat},
        {"no format", [](SoundBufferDescription& d, auto&) { d.format = nullptr; }, kSoundInvalidParam},
        {"record size not filled in", [](SoundBufferDescription& d, auto&) { d.size = 0; }, kSoundInvalidParam},
        {"unknown flag", [](SoundBufferDescription& d, auto&) { d.flags |= 0x80; }, kSoundInvalidParam},
        {"empty buffer", [](SoundBufferDescription& d, auto&) { d.bufferBytes = 0; }, kSoundInvalidParam},
        {"damaged size of 4 GB", [](SoundBufferDescription& d, auto&) { d.bufferBytes = 0xFFFFFFF0u; },
         kSoundOutOfMemory},
        {"primary with a format",
         [](SoundBufferDescription& d, auto&) { d.flags = kSoundBufferPrimary; }, kSoundInvalidParam},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaveFormat format = Pcm(16, 2, 44100);
        // 64 bytes are 16 whole frames of the 4-byte format.
        SoundBufferDescription description{sizeof description, kSoundBufferStatic, 64, 0, &format};
        c.change(description, format);
        // Starts as some non-null address that is not followed, so the null check below proves
        // that the failing call cleared it.
        SoundBuffer* buffer = reinterpret_cast<SoundBuffer*>(&description);
        EXPECT_EQ(output->CreateSoundBuffer(&description, &buffer), c.expected);
        EXPECT_EQ(buffer, nullptr);
    }
    SoundBuffer* buffer = nullptr;
    EXPECT_EQ(output->CreateSoundBuffer(nullptr, &buffer), kSoundInvalidParam);
    const WaveFormat format = Pcm(16, 2, 44100);
    SoundBufferDescription description{sizeof description, 0, 64, 0, &format};
    // With nowhere to store the result, a new buffer could not reach the caller, so the call is
    // refused.
    EXPECT_EQ(output->CreateSoundBuffer(&description, nullptr), kSoundInvalidParam);
}

TEST_F(SoundOutputTest, RefusesCallsOutsideTheBuffer) {
    // Four 16-bit samples take 8 bytes, so the offsets inside the buffer run from 0 to 7.
    SoundBuffer* buffer = MakeBuffer(Pcm(16, 1, 44100), Bytes16({1, 2, 3, 4}));
    void* part = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(buffer->Play(0, 0, 1), kSoundInvalidParam) << "no looping";
    // Offset 8 is one past the last byte; the end itself is not a position to play from.
    EXPECT_EQ(buffer->SetCurrentPosition(8), kSoundInvalidParam);
    EXPECT_EQ(buffer->GetStatus(nullptr), kSoundInvalidParam);
    // The four refused locks: an offset at the end, a length of 9 in 8 bytes, a zero length
    // without the entire-buffer flag, and no pointer for the first part.
    EXPECT_EQ(buffer->Lock(8, 1, &part, &length, nullptr, nullptr, 0), kSoundInvalidParam);
    EXPECT_EQ(buffer->Lock(0, 9, &part, &length, nullptr, nullptr, 0), kSoundInvalidParam);
    EXPECT_EQ(buffer->Lock(0, 0, &part, &length, nullptr, nullptr, 0), kSoundInvalidParam);
    EXPECT_EQ(buffer->Lock(0, 0, nullptr, &length, nullptr, nullptr, kSoundLockEntireBuffer), kSoundInvalidParam);
    // The status tells the two unlock failures apart: an invalid call when no lock is held, an
    // invalid parameter for the wrong pointer under a lock. It also shows that the refused locks
    // took none.
    EXPECT_EQ(buffer->Unlock(part, 0, nullptr, 0), kSoundInvalidCall) << "not locked";
    // Without a second part a lock that would wrap stops at the end.
    ASSERT_EQ(buffer->Lock(6, 4, &part, &length, nullptr, nullptr, 0), kSoundOk);
    // Of the four bytes asked for at offset 6, only 8 - 6 = 2 are granted; the caller must write
    // `length` bytes, not what it requested.
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(buffer->Unlock(part, length, nullptr, 0), kSoundOk);
}

TEST_F(SoundOutputTest, PrimaryBufferTakesOnlyTheOutputFormatAtPriorityLevel) {
    // A primary buffer is described with no size and no format; giving it a format is refused at
    // creation, and SetFormat sets it later.
    SoundBufferDescription description{sizeof description, kSoundBufferPrimary, 0, 0, nullptr};
    SoundBuffer* primary = nullptr;
    ASSERT_EQ(output->CreateSoundBuffer(&description, &primary), kSoundOk);
    const WaveFormat outputFormat = Pcm(16, 2, 44100);
    const WaveFormat other = Pcm(16, 2, 22050);
    // The format is the right one, so this refusal comes from the missing priority level alone. It
    // has to be tried before the level is raised.
    EXPECT_EQ(primary->SetFormat(&outputFormat), kSoundPriorityLevelNeeded);
    EXPECT_EQ(output->SetCooperativeLevel(nullptr, 0), kSoundInvalidParam);
    ASSERT_EQ(output->SetCooperativeLevel(nullptr, kSoundLevelPriority), kSoundOk);
    EXPECT_EQ(primary->SetFormat(&outputFormat), kSoundOk);
    EXPECT_EQ(primary->SetFormat(&other), kSoundBadFormat);
    EXPECT_EQ(primary->SetFormat(nullptr), kSoundInvalidParam);
    void* part = nullptr;
    uint32_t length = 0;
    // The same arguments lock a secondary buffer; here the kind of buffer makes the call invalid.
    // Play is accepted all the same.
    EXPECT_EQ(primary->Lock(0, 0, &part, &length, nullptr, nullptr, kSoundLockEntireBuffer), kSoundInvalidCall);
    EXPECT_EQ(primary->SetCurrentPosition(0), kSoundInvalidCall);
    EXPECT_EQ(primary->Play(0, 0, 0), kSoundOk);

    SoundBuffer* again = nullptr;
    ASSERT_EQ(output->CreateSoundBuffer(&description, &again), kSoundOk);
    EXPECT_EQ(again, primary);
    // The second creation raised the count to 2, so the releases answer 1 and then 0. One more
    // stays at 0 instead of wrapping below it.
    EXPECT_EQ(again->Release(), 1u);
    EXPECT_EQ(primary->Release(), 0u);
    EXPECT_EQ(primary->Release(), 0u);
    // This format was accepted earlier at the same level; only the released state refuses it now.
    EXPECT_EQ(primary->SetFormat(&outputFormat), kSoundInvalidCall);
}

TEST_F(SoundOutputTest, PoolIsFilledInIndexOrderAndRefusesWhenFull) {
    const WaveFormat format = Pcm(8, 1, 22050);
    SoundBufferDescription description{sizeof description, kSoundBufferStatic, 16, 0, &format};
    std::vector<SoundBuffer*> buffers(kMaxSoundBuffers);
    // The loop variable is a reference, so each creation writes straight into its element and the
    // pool ends up exactly full.
    for (SoundBuffer*& buffer : buffers) ASSERT_EQ(output->CreateSoundBuffer(&description, &buffer), kSoundOk);
    SoundBuffer* extra = nullptr;
    EXPECT_EQ(output->CreateSoundBuffer(&description, &extra), kSoundOutOfMemory);
    EXPECT_EQ(buffers[3]->Release(), 0u);
    EXPECT_EQ(buffers[9]->Release(), 0u);
    ASSERT_EQ(output->CreateSoundBuffer(&description, &extra), kSoundOk);
    // Slots 3 and 9 are free and the lower one is taken. A pool that reused the most recently
    // freed slot would return buffer 9.
    EXPECT_EQ(extra, buffers[3]);
}

// Releasing the output takes its buffers with it; a stale buffer pointer is answered, not followed.
TEST_F(SoundOutputTest, OutputReleaseEndsEveryBufferAndIsHarmlessTwice) {
    SoundBuffer* buffer = MakeBuffer(Pcm(16, 1, 44100), Bytes16({5, 6}));
    Restart(buffer);
    EXPECT_EQ(output->Release(), 0u);
    EXPECT_EQ(output->Release(), 0u);
    // A closed output gives no samples at all, which differs from the zeros of an open but silent
    // one.
    EXPECT_EQ(HeadlessSound::Mix(4), nullptr);
    uint32_t status = 0;
    EXPECT_EQ(buffer->GetStatus(&status), kSoundInvalidCall);
    EXPECT_EQ(buffer->Play(0, 0, 0), kSoundInvalidCall);
    EXPECT_EQ(buffer->Release(), 0u);
    SoundBufferDescription description{sizeof description, kSoundBufferPrimary, 0, 0, nullptr};
    // `buffer` still holds the stale pointer here, so the null check after it shows that a closed
    // output clears the result too.
    EXPECT_EQ(output->CreateSoundBuffer(&description, &buffer), kSoundInvalidCall);
    EXPECT_EQ(buffer, nullptr);

    // Opened again, the output starts empty and silent.
    SoundOutput* reopened = nullptr;
    ASSERT_EQ(CreateSoundOutput(nullptr, &reopened), kSoundOk);
    // Reopening yields the same object, which is why TearDown can close it through the old
    // `output` pointer.
    EXPECT_EQ(reopened, output);
    // The earlier buffer was playing when the output closed; zeros here show that it does not
    // resume.
    EXPECT_EQ(Mixed(2), BothSides({0, 0}));
}

// Uses no fixture because it needs the output closed at the start.
TEST(SoundDeviceTest, CreationFailsWithoutADeviceOrWhenOneIsOpen) {
    SoundOutput* output = reinterpret_cast<SoundOutput*>(1);
    HeadlessSound::SimulateMissingDevice(true);
    EXPECT_LT(CreateSoundOutput(nullptr, &output), 0);
    EXPECT_EQ(output, nullptr);
    EXPECT_EQ(HeadlessSound::Mix(16), nullptr);
    // Switched back so that the creations below fail or succeed by their own arguments.
    HeadlessSound::SimulateMissingDevice(false);

    Guid other{};
    // One non-zero field is enough to name a device other than the default.
    other.data1 = 7;
    EXPECT_EQ(CreateSoundOutput(&other, &output), kSoundNoDriver);
    EXPECT_EQ(CreateSoundOutput(nullptr, nullptr), kSoundInvalidParam);
    const Guid defaultDevice{};
    ASSERT_EQ(CreateSoundOutput(&defaultDevice, &output), kSoundOk);
    SoundOutput* second = nullptr;
    EXPECT_EQ(CreateSoundOutput(nullptr, &second), kSoundAllocated);
    EXPECT_EQ(second, nullptr);
    // Leaves the output closed, as the next test's SetUp requires.
    output->Release();
}

}  // namespace
