/*
 * Checks the generated sound files as a loader would see them, then the speech fallback and the
 * exact bytes of a small WAVE image. The file tests generate into a game folder set up by the
 * fixture and read the results back through Decode, a strict parser that shares no code with the
 * writer or the speech reader, so a layout mistake in those cannot cancel itself out. Checks that
 * need a real voice run only where the speech program works; the fallback checks run everywhere.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "content/generators.h"
#include "content/sound/sound_recipes.h"
#include "content/sound/spoken_line.h"
#include "content/sound/wav_file_writer.h"
#include "platform/files/data_path.h"
#include "tests/support/temp_game_folder.h"

namespace {
// The effects the game loads, in its order, by the names it uses.
const char* const kGameSounds[] = {
    "Fire01",         "AlienShoot",     "InvaderDie",     "ShipExplode1",   "Explode",
    "flyin",          "shiprespawn1",   "begin",          "gameover",       "mainmenu",
    "menuitemselect", "menuitemchange", "pause_unpause",  "AlienDive",      "hitrockshield",
    "extraship",      "warp",           "shieldon",       "shieldoff",      "alienhit",
    "powermeterfull", "powermeterEmpty",
};

struct DecodedWave {
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;  // first channel
    // An unfilled struct has rate 0 and gives 0 seconds instead of dividing by zero.
    double Seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0.0; }
};

// Goes from the highest byte down, so the first byte in the file ends up lowest. The cast matters
// where char is signed: a byte such as 0x88 would otherwise spread its sign over the bits above.
uint32_t Get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
    return v;
}
uint16_t Get16(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}

// Reads a .wav the way the game does: a "RIFF" file of form "WAVE", a "fmt " chunk of at least
// 16 bytes found among the sub-chunks, then a "data" chunk, every size inside the file.
::testing::AssertionResult Decode(const std::string& file, DecodedWave& out) {
    if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0)
        return ::testing::AssertionFailure() << "not RIFF/WAVE";
    // The RIFF size leaves out the first 8 bytes: a file of 50 bytes must say 42.
    if (Get32(file, 4) + 8 != file.size()) return ::testing::AssertionFailure() << "RIFF size differs from the file";
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= file.size();) {
        const std::string id = file.substr(at, 4);
        const uint32_t size = Get32(file, at + 4);
        // Stricter than the speech reader, which cuts an overlong chunk at the file's end. The
        // subtraction cannot wrap, because the loop only runs with a whole chunk header left.
        if (size > file.size() - at - 8) return ::testing::AssertionFailure() << id << " runs past the end";
        if (id == "fmt ") {
            if (size < 16) return ::testing::AssertionFailure() << "short fmt";
            if (Get16(file, at + 8) != 1) return ::testing::AssertionFailure() << "not PCM";
            out.channels = Get16(file, at + 10);
            out.rate = static_cast<int>(Get32(file, at + 12));
            out.bits = Get16(file, at + 22);
            // For 16-bit mono at 44100 Hz the block align must be 2 and the byte rate 88200.
            if (Get16(file, at + 20) != out.channels * out.bits / 8 ||
                Get32(file, at + 16) != static_cast<uint32_t>(out.rate) * out.channels * out.bits / 8)
                return ::testing::AssertionFailure() << "inconsistent block align or byte rate";
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return ::testing::AssertionFailure() << "data before fmt";
            if (out.bits != 16 || out.channels < 1 || out.channels > 2)
                return ::testing::AssertionFailure() << "not 16-bit mono or stereo";
            // The samples must form whole frames: 4 bytes each in stereo, so 6 bytes of data would
            // fail there.
            if (size == 0 || size % (2 * out.channels) != 0) return ::testing::AssertionFailure() << "bad data size";
            for (size_t i = 0; i < size; i += 2 * out.channels)
                out.samples.push_back(static_cast<int16_t>(Get16(file, at + 8 + i)));
            // The first data chunk ends the parse; whatever follows it is not looked at.
            return ::testing::AssertionSuccess();
        }
        // An odd-sized chunk is followed by one padding byte that its size does not count.
        at += 8 + size + (size & 1);
    }
    return ::testing::AssertionFailure() << "no data chunk";
}

class SoundTest : public TempGameFolder {
protected:
    void SetUp() override {
        TempGameFolder::SetUp();
        MakeFolder("Data");
    }
    static std::string ReadSound(const char* name) {
        return ReadFile((std::string("Data/sound/") + name + ".wav").c_str());
    }
};

// Speaks a real word instead of looking for the program, so one that is installed but gives no
// usable speech also counts as unavailable.
bool SpeechAvailable() {
    SynthBuffer probe;
    return SpokenLine::Render("espeak-ng", "test", probe);
}
}  // namespace

TEST_F(SoundTest, WritesEveryEffectAsCleanPcm) {
    ASSERT_TRUE(GenerateSounds());
    for (const char* name : kGameSounds) {
        // Names the effect in each failure reported from this round of the loop.
        SCOPED_TRACE(name);
        // Found through the game's own path, spelt as the game spells it.
        const std::string gamePath = std::string("Data/sound/") + name + ".wav";
        FILE* file = OpenDataFile(gamePath.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
        // A new struct for each effect, because Decode appends to samples without clearing them.
        DecodedWave wave;
        ASSERT_TRUE(Decode(ReadSound(name), wave));
        EXPECT_TRUE(wave.rate == 22050 || wave.rate == 44100) << wave.rate;
        EXPECT_GT(wave.Seconds(), 0.05);
        EXPECT_LT(wave.Seconds(), 5.0);
        int peak = 0;
        double sum = 0.0, squares = 0.0;
        for (int16_t s : wave.samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            sum += s;
            squares += static_cast<double>(s) * s;
        }
        // No clipping: nothing reaches full scale; and loud enough to be heard (above -30 dB).
        EXPECT_LT(peak, 32000);
        // The root mean square has to exceed about 1035 of 32767 steps.
        EXPECT_GT(std::sqrt(squares / wave.samples.size()), 0.0316 * 32767);
        // Starts and stops without a click, and carries no steady offset.
        EXPECT_LT(std::abs(wave.samples.front()), 330);
        // 330 steps are about 1% of full scale.
        EXPECT_LT(std::abs(wave.samples.back()), 330);
        // The mean may stray from zero by 2% of full scale, about 655 steps.
        EXPECT_LT(std::fabs(sum / wave.samples.size()), 0.02 * 32767);
    }
}

// The frequent effects are short, since the game cuts and restarts an effect on every play (the
// laser up to every 7 frames); the jingles have room to be heard.
TEST_F(SoundTest, LengthsSuitHowOftenTheyPlay) {
    struct Case { const char* name; double minSeconds, maxSeconds; };
    static const Case kCases[] = {
        {"Fire01", 0.1, 0.24},        {"AlienShoot", 0.1, 0.3},    {"alienhit", 0.05, 0.2},
        {"InvaderDie", 0.2, 0.5},     {"hitrockshield", 0.1, 0.3}, {"menuitemchange", 0.03, 0.1},
        {"menuitemselect", 0.1, 0.3}, {"ShipExplode1", 1.0, 2.5}, {"mainmenu", 2.0, 5.0},
        {"gameover", 1.5, 4.0},       {"shieldoff", 0.5, 2.0},
    };
    ASSERT_TRUE(SoundRecipes::WriteAll(nullptr));
    for (const Case& c : kCases) {
        DecodedWave wave;
        ASSERT_TRUE(Decode(ReadSound(c.name), wave)) << c.name;
        EXPECT_GE(wave.Seconds(), c.minSeconds) << c.name;
        EXPECT_LE(wave.Seconds(), c.maxSeconds) << c.name;
    }
}

TEST(SoundSpeechTest, MissingSpeechProgramGivesTheSynthesizedStandIn) {
    // Starts with half a second of silence, so that a failed call that touched the buffer's length
    // would show.
    SynthBuffer out(0.5);
    EXPECT_FALSE(SpokenLine::Render("/nonexistent/espeak-ng", "Game over", out));
    EXPECT_EQ(out.Size(), static_cast<size_t>(0.5 * kSoundRate));  // left as it was
    for (int i = 0; i < kSoundEffectCount; ++i) {
        const std::string name = SoundRecipes::FileName(i);
        // FileName includes the extension, unlike the bare names in kGameSounds. Only these two
        // effects have words.
        if (name != "gameover.wav" && name != "extraship.wav") continue;
        const SynthBuffer standIn = SoundRecipes::Render(i, nullptr);
        const SynthBuffer failed = SoundRecipes::Render(i, "/nonexistent/espeak-ng");
        ASSERT_EQ(failed.Size(), standIn.Size()) << name;
        EXPECT_EQ(0, std::memcmp(failed.Data(), standIn.Data(), standIn.Size() * sizeof(float))) << name;
        EXPECT_GT(standIn.Peak(), 0.3f) << name;
        if (SpeechAvailable()) {
            const SynthBuffer spoken = SoundRecipes::Render(i, "espeak-ng");
            // The size test comes first and short-circuits, so memcmp only sees buffers of equal
            // length.
            const bool differs = spoken.Size() != standIn.Size() ||
                                 std::memcmp(spoken.Data(), standIn.Data(), standIn.Size() * sizeof(float)) != 0;
            EXPECT_TRUE(differs) << name << ": the voice is missing";
        }
    }
}

TEST_F(SoundTest, TwoRunsWriteTheSameBytes) {
    ASSERT_TRUE(GenerateSounds());
    // The first run's bytes are kept in memory because the second run writes to the same paths.
    // Output that depended on the time or on an unseeded random source would differ here.
    std::vector<std::string> first;
    for (const char* name : kGameSounds) first.push_back(ReadSound(name));
    ASSERT_TRUE(GenerateSounds());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(ReadSound(kGameSounds[i]), first[i]) << kGameSounds[i];
}

TEST(WavFileWriterTest, WritesThePlainLayout) {
    // Three samples give 44 + 6 = 50 bytes, so the RIFF size is 42. The sample -32767 is 0x8001
    // and is stored as 0x01, 0x80.
    const std::vector<uint8_t> image = WavFileWriter::Image({0, 32767, -32767}, 44100);
    const uint8_t expected[] = {
        'R', 'I', 'F', 'F', 42, 0, 0, 0, 'W', 'A', 'V', 'E',            //
        'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,                    // PCM, mono
        0x44, 0xAC, 0, 0, 0x88, 0x58, 0x01, 0, 2, 0, 16, 0,             // 44100 Hz, 88200 B/s
        'd', 'a', 't', 'a', 6, 0, 0, 0, 0, 0, 0xFF, 0x7F, 0x01, 0x80,  // three samples
    };
    ASSERT_EQ(image.size(), sizeof expected);
    EXPECT_EQ(0, std::memcmp(image.data(), expected, sizeof expected));
}
