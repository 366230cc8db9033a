/*
 * Checks the wave data from three sides: the files the generators write into the test folder, the
 * byte layout of one wave, and the compiler's answers to good and broken descriptions. Several
 * tests compile the shipped description afresh and use the result as the reference, to compare
 * generated files byte for byte, to measure how difficulty grows, or to work out which scores can
 * be earned. Tests that touch files run on the fixture, and the others stay in memory. Many broken
 * descriptions come from swapping a single block into an otherwise valid text, so that the
 * reported error belongs to that block.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "content/generators.h"
#include "content/waves/default_high_scores.h"
#include "content/waves/wave_compiler.h"
#include "content/waves/wave_file.h"
#include "content/waves/waves_text.h"
#include "platform/files/data_path.h"
#include "tests/support/temp_game_folder.h"

namespace {
class WavesTest : public TempGameFolder {
protected:
    void SetUp() override {
        // The base fixture is set up first, and Data is then created for the tests that write into
        // it. Data/waves is not made here, so GenerateWaves has to manage without finding it.
        TempGameFolder::SetUp();
        MakeFolder("Data");
    }
};

// The rules the game relies on when it reads a wave file.
void ExpectPlayable(const WaveFile& w, int number) {
    // The helper is called once for each of the 49 waves, and without the trace a failure would
    // not tell which wave broke the rule. The checks are EXPECT rather than ASSERT, so one run
    // lists all the rules a wave breaks.
    SCOPED_TRACE("wave " + std::to_string(number));
    const int count = w.AlienCount();
    // The limits 1, 50 and 5 are written as plain numbers, so changing the constants in
    // wave_file.h does not quietly move what is accepted here.
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 50);
    for (const auto& row : w.cells)
        for (uint32_t cell : row) EXPECT_LE(cell, 5u);
    EXPECT_GE(w.fireMinInterval, 1u);
    // Strictly greater: shots come in the range [min, max), which would be empty if both were
    // equal.
    EXPECT_GT(w.fireMaxInterval, w.fireMinInterval);
    EXPECT_GE(w.diverFireInterval, 1u);
    EXPECT_GT(w.baseSpeed, 0.0f);
    EXPECT_GE(w.topSpeed, w.baseSpeed);
    EXPECT_LE(w.topSpeed, kMaxMarchSpeed);
    int farRowAliens = 0;
    // Adds 1 for each filled cell in rows 0 to kLastGuardRow. One alien anywhere in those four
    // rows is enough.
    for (int r = 0; r <= kLastGuardRow; ++r)
        for (uint32_t cell : w.cells[r]) farRowAliens += cell != 0;
    EXPECT_GT(farRowAliens, 0) << "fly-in shorter than the opening fade";
}

// Sums the hits needed to clear the wave. Empty cells add 0, so no test for them is needed; a row
// S F L X O S F L X O gives 2 * (1 + 2 + 1 + 2 + 1) = 14.
int HitPoints(const WaveFile& w) {
    int hits = 0;
    for (const auto& row : w.cells)
        for (uint32_t cell : row) hits += AlienKindHits(cell);
    return hits;
}

// Compiles the built-in text straight into the caller's array. ASSERT_TRUE may only be used in a
// function returning void, so the waves come back through the reference, and a failure is reported
// with the compiler's own message.
void CompileShipped(WaveFile (&waves)[kWaveCount]) {
    std::string error;
    ASSERT_TRUE(WaveCompiler::Compile(kWavesText, kWavesTextLength, "waves.txt", waves, error)) << error;
}

// 49 small, valid waves, with `wave7` standing in for the seventh when given.
std::string Description(const std::string& wave7 = "", int waveCount = kWaveCount) {
    std::string text = "# test waves\n";
    for (int n = 1; n <= waveCount; ++n) {
        // An empty `wave7` means the ordinary block is used, so this argument can replace wave 7
        // but cannot leave it out.
        if (n == 7 && !wave7.empty()) {
            text += wave7;
            continue;
        }
        // The block is about the smallest that passes: two squids in row 0 satisfy both the alien
        // count and the rule for rows 0 to 3, and the ten rows below are empty. The trailing "#
        // far row" also makes each block exercise comment stripping inside a grid.
        text += "wave " + std::to_string(n) +
                "\nbaseSpeed 0.2\ntopSpeed 0.5\nfireMinInterval 30\nfireMaxInterval 60\n"
                "diverFireInterval 20\ngrid\n  S S . . . . . . . .  # far row\n";
        for (int r = 1; r < kWaveRows; ++r) text += "  . . . . . . . . . .\n";
        text += "\n";
    }
    return text;
}

// A wave 7 block from its numbers and its 11 grid rows.
std::string Wave7(const std::string& numbers, const std::string& rows) {
    // Both parts must end in a newline, otherwise "grid" or the next wave's heading would run on
    // from the last line.
    return "wave 7\n" + numbers + "grid\n" + rows;
}
const std::string kNumbers =
    "baseSpeed 0.2\ntopSpeed 0.5\nfireMinInterval 30\nfireMaxInterval 60\ndiverFireInterval 20\n";
// Has the same length as kFullRow, 20 characters with the newline. The broken cases below rely on
// this when they edit a grid by character offset.
const std::string kEmptyRow = ". . . . . . . . . .\n";
const std::string kFullRow = "S F L X O S F L X O\n";
// Builds all 11 rows: the first `firstCount` are `first` and the remainder are `rest`. With a
// count of 11 `rest` is not used, and with 4 the rows 0 to 3 are `first` and rows 4 to 10 are
// `rest`.
std::string Rows(const std::string& first, int firstCount, const std::string& rest) {
    std::string rows;
    for (int r = 0; r < kWaveRows; ++r) rows += r < firstCount ? first : rest;
    return rows;
}
}  // namespace

// Follows each wave from generator to disk and back: the file is opened, measured, decoded, held
// against the playing rules, and finally compared with the freshly compiled wave.
TEST_F(WavesTest, WritesFortyNineWellFormedWaveFiles) {
    ASSERT_TRUE(GenerateWaves());
    WaveFile shipped[kWaveCount];
    CompileShipped(shipped);
    for (int n = 1; n <= kWaveCount; ++n) {
        // Read through the game's own name for the file, as the game does.
        char gamePath[32];
        std::snprintf(gamePath, sizeof gamePath, "data\\waves\\wave.%d", n);
        FILE* file = OpenDataFile(gamePath, "rb");
        ASSERT_NE(file, nullptr) << gamePath;
        // One byte more than a wave file holds, so a file that is too long reads as 461 bytes and
        // fails the size check instead of looking like a correct 460.
        uint8_t bytes[kWaveFileBytes + 1];
        const size_t size = std::fread(bytes, 1, sizeof bytes, file);
        std::fclose(file);
        ASSERT_EQ(size, kWaveFileBytes) << gamePath;
        WaveFile w;
        ASSERT_TRUE(w.Decode(bytes, size));
        ExpectPlayable(w, n);
        // Encoding the compiled wave and comparing bytes covers every field and cell at once,
        // which the rule checks alone would not do.
        uint8_t again[kWaveFileBytes];
        shipped[n - 1].Encode(again);
        EXPECT_EQ(0, std::memcmp(again, bytes, kWaveFileBytes)) << gamePath;
    }
    // Nothing beyond the last wave: the game's progression ends at 49.
    EXPECT_EQ(OpenDataFile("data\\waves\\wave.50", "rb"), nullptr);
}

// Pins the file format byte by byte, so that Encode and Decode cannot both change in the same way
// and still agree with each other.
TEST(WaveFileTest, LayoutIsLittleEndianHeaderThenRows) {
    WaveFile w;
    w.baseSpeed = 0.25f;
    w.topSpeed = 1.0f;
    // Four different bytes make the order visible: the lowest, 0x04, must come first at offset 8
    // and the highest, 0x01, last at offset 11.
    w.fireMinInterval = 0x01020304;
    w.fireMaxInterval = 60;
    w.diverFireInterval = 20;
    w.cells[0][0] = 1;
    w.cells[0][9] = 2;
    w.cells[10][9] = 5;
    uint8_t bytes[kWaveFileBytes];
    w.Encode(bytes);
    // 0.25f has the bit pattern 0x3E800000, stored here with its lowest byte first.
    const uint8_t quarter[4] = {0x00, 0x00, 0x80, 0x3E};
    EXPECT_EQ(0, std::memcmp(bytes, quarter, 4));
    EXPECT_EQ(bytes[8], 0x04);
    EXPECT_EQ(bytes[11], 0x01);
    EXPECT_EQ(bytes[20], 1);                   // row 0, column 0
    EXPECT_EQ(bytes[20 + 4 * 9], 2);           // row 0, column 9
    // The last cell is number 109 counted from 0, so it starts at 20 + 4 * 109 = 456, four bytes
    // before the end.
    EXPECT_EQ(bytes[kWaveFileBytes - 4], 5);   // row 10, column 9
    WaveFile back;
    // A single missing byte is enough for refusal, and the same object then decodes the full
    // image.
    EXPECT_FALSE(back.Decode(bytes, kWaveFileBytes - 1));
    ASSERT_TRUE(back.Decode(bytes, kWaveFileBytes));
    EXPECT_EQ(back.fireMinInterval, 0x01020304u);
    EXPECT_EQ(back.cells[10][9], 5u);
    EXPECT_EQ(back.AlienCount(), 3);
}

// From a gentle first wave to a hard last one: faster marches, more frequent shots, more and
// tougher aliens, reaching nearer to the player.
TEST(WaveCurveTest, GrowsFromGentleToHard) {
    WaveFile waves[kWaveCount];
    CompileShipped(waves);
    // Neighbouring waves may be equal but must not get easier in any of the five numbers. Starting
    // at 1 gives each wave a predecessor to compare with.
    for (int i = 1; i < kWaveCount; ++i) {
        SCOPED_TRACE("wave " + std::to_string(i + 1));
        EXPECT_GE(waves[i].baseSpeed, waves[i - 1].baseSpeed);
        EXPECT_GE(waves[i].topSpeed, waves[i - 1].topSpeed);
        EXPECT_LE(waves[i].fireMinInterval, waves[i - 1].fireMinInterval);
        EXPECT_LE(waves[i].fireMaxInterval, waves[i - 1].fireMaxInterval);
        EXPECT_LE(waves[i].diverFireInterval, waves[i - 1].diverFireInterval);
    }
    // Hit points needed to clear a wave, averaged over each stretch of seven waves.
    double previous = 0.0;
    // Seven blocks of seven cover all 49 waves; block 1, for instance, is indices 7 to 13, which
    // are waves 8 to 14. The averages must rise strictly, while a single wave may still be lighter
    // than the one before it.
    for (int block = 0; block < kWaveCount / 7; ++block) {
        double sum = 0.0;
        for (int i = block * 7; i < block * 7 + 7; ++i) sum += HitPoints(waves[i]);
        EXPECT_GT(sum / 7, previous) << "waves " << block * 7 + 1 << " to " << block * 7 + 7;
        previous = sum / 7;
    }
    // Sets one bit for each cell value found, then clears bit 0, which stands for empty cells. A
    // wave of squids alone gives 1 << 1, and squids with faces give 6.
    auto kinds = [](const WaveFile& w) {
        int mask = 0;
        for (const auto& row : w.cells)
            for (uint32_t cell : row) mask |= 1 << cell;
        return mask & ~1;
    };
    // Rows are scanned from far to near, so the last hit is the highest row index holding an
    // alien. A grid without aliens would also give 0.
    auto nearestRow = [](const WaveFile& w) {
        int nearest = 0;
        for (int r = 0; r < kWaveRows; ++r)
            for (uint32_t cell : w.cells[r])
                if (cell) nearest = r;
        return nearest;
    };
    const WaveFile& first = waves[0];
    const WaveFile& last = waves[kWaveCount - 1];
    EXPECT_EQ(kinds(first), 1 << 1) << "wave 1 holds squids only";
    EXPECT_LE(first.AlienCount(), 20);
    EXPECT_EQ(last.AlienCount(), 50);
    // Asks for more than a doubling: if the first wave took 20 hits, the last would need at least
    // 80 of the 100 that 50 two-hit aliens can reach.
    EXPECT_GE(HitPoints(last), 2 * HitPoints(first) + 40);
    EXPECT_GT(nearestRow(last), nearestRow(first));
    EXPECT_GE(last.topSpeed, 2.5f * first.topSpeed);
    // The longest wait between shots must at least halve from the first wave to the last.
    EXPECT_LE(2 * last.fireMaxInterval, first.fireMaxInterval);
}

// Shows that the base text used by the broken cases is itself accepted; otherwise their refusals
// would prove nothing about the block swapped in.
TEST(WaveCompilerTest, AcceptsAValidDescription) {
    WaveFile waves[kWaveCount];
    std::string error;
    const std::string text = Description();
    ASSERT_TRUE(WaveCompiler::Compile(text.data(), text.size(), "test", waves, error)) << error;
    // Index 48 is wave 49, so this also shows that reading went on to the last block. The second
    // letter S of row 0 becomes the value 1.
    EXPECT_EQ(waves[48].cells[0][1], 1u);
    EXPECT_EQ(waves[48].AlienCount(), 2);
    EXPECT_FLOAT_EQ(waves[0].topSpeed, 0.5f);
}

TEST(WaveCompilerTest, RefusesBrokenDescriptions) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;  // part of the error
    };
    // The cases edit the valid text as little as they can. For "51 aliens", five full rows give
    // 50, and the first cell of the sixth row, at offset 5 * 20, is changed from "." to "S". For
    // "ten rows", cutting 20 characters removes the first row, so the heading of wave 8 arrives
    // while the grid still expects a row. For "50 waves", a bare heading after the full text
    // suffices, because the count is checked before any content.
    const Case kCases[] = {
        {"51 aliens",
         Description(Wave7(kNumbers, Rows(kFullRow, 5, kEmptyRow).replace(5 * kFullRow.size(), 1, "S"))),
         "51 aliens"},
        {"no alien", Description(Wave7(kNumbers, Rows(kEmptyRow, 11, kEmptyRow))), "no alien"},
        {"max equal to min",
         Description(Wave7("baseSpeed 0.2\ntopSpeed 0.5\nfireMinInterval 30\nfireMaxInterval 30\n"
                           "diverFireInterval 20\n", Rows(kFullRow, 1, kEmptyRow))),
         "fireMaxInterval (30) must be above fireMinInterval (30)"},
        {"max below min",
         Description(Wave7("baseSpeed 0.2\ntopSpeed 0.5\nfireMinInterval 30\nfireMaxInterval 10\n"
                           "diverFireInterval 20\n", Rows(kFullRow, 1, kEmptyRow))),
         "must be above fireMinInterval"},
        {"zero diver interval",
         Description(Wave7("baseSpeed 0.2\ntopSpeed 0.5\nfireMinInterval 30\nfireMaxInterval 60\n"
                           "diverFireInterval 0\n", Rows(kFullRow, 1, kEmptyRow))),
         "diverFireInterval must be at least 1"},
        {"negative interval",
         Description(Wave7("baseSpeed 0.2\ntopSpeed 0.5\nfireMinInterval -3\nfireMaxInterval 60\n"
                           "diverFireInterval 20\n", Rows(kFullRow, 1, kEmptyRow))),
         "not a whole number"},
        {"speed not a number",
         Description(Wave7("baseSpeed 0.2x\ntopSpeed 0.5\nfireMinInterval 30\nfireMaxInterval 60\n"
                           "diverFireInterval 20\n", Rows(kFullRow, 1, kEmptyRow))),
         "baseSpeed \"0.2x\" is not a number"},
        {"zero speed",
         Description(Wave7("baseSpeed 0\ntopSpeed 0.5\nfireMinInterval 30\nfireMaxInterval 60\n"
                           "diverFireInterval 20\n", Rows(kFullRow, 1, kEmptyRow))),
         "baseSpeed must be above 0"},
        {"top below base",
         Description(Wave7("baseSpeed 0.6\ntopSpeed 0.5\nfireMinInterval 30\nfireMaxInterval 60\n"
                           "diverFireInterval 20\n", Rows(kFullRow, 1, kEmptyRow))),
         "topSpeed must be at least baseSpeed"},
        {"missing field",
         Description(Wave7("baseSpeed 0.2\nfireMinInterval 30\nfireMaxInterval 60\n"
                           "diverFireInterval 20\n", Rows(kFullRow, 1, kEmptyRow))),
         "topSpeed missing"},
        {"field twice", Description(Wave7(kNumbers + "baseSpeed 0.3\n", Rows(kFullRow, 1, kEmptyRow))),
         "baseSpeed given twice"},
        {"unknown kind", Description(Wave7(kNumbers, Rows("S Q . . . . . . . .\n", 1, kEmptyRow))),
         "unknown cell 'Q'"},
        {"kind as digit", Description(Wave7(kNumbers, Rows("S 6 . . . . . . . .\n", 1, kEmptyRow))),
         "unknown cell '6'"},
        {"short row", Description(Wave7(kNumbers, Rows("S S . . . . . . .\n", 1, kEmptyRow))),
         "has 9 cells"},
        {"long row", Description(Wave7(kNumbers, Rows("S S . . . . . . . . .\n", 1, kEmptyRow))),
         "more than 10 cells"},
        {"ten rows", Description(Wave7(kNumbers, Rows(kFullRow, 1, kEmptyRow).substr(kFullRow.size()))),
         "grid has 10 rows"},
        {"aliens only near the player", Description(Wave7(kNumbers, Rows(kEmptyRow, 4, "S . . . . . . . . .\n"))),
         "no alien in rows 0 to 3"},
        {"wave out of order", Description("wave 8\n"), "expected wave 7"},
        {"unknown line", Description(Wave7(kNumbers + "speed 3\n", Rows(kFullRow, 1, kEmptyRow))),
         "unknown line \"speed 3\""},
        {"48 waves", Description("", 48), "describes 48 waves"},
        {"50 waves", Description() + "wave 50\n", "more than 49 waves"},
        {"empty", "", "describes 0 waves"},
    };
    // A case passes only if it is refused for the expected reason: the message must contain the
    // given part and begin with the source name, so a refusal by some other rule does not count.
    for (const Case& c : kCases) {
        WaveFile waves[kWaveCount];
        std::string error;
        EXPECT_FALSE(WaveCompiler::Compile(c.text.data(), c.text.size(), "test", waves, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.rfind("test", 0), 0u) << c.name << ": " << error;
    }
}

// Reads the generated table as raw bytes: ten rows of 15, each a 7-byte name, then the score and
// the wave as 4-byte numbers.
TEST_F(WavesTest, HighScoreTableIsSortedAndReachable) {
    ASSERT_TRUE(GenerateHighScores());
    const std::string file = ReadFile("Data/HighScore.dat");
    ASSERT_EQ(file.size(), 150u);
    WaveFile waves[kWaveCount];
    CompileShipped(waves);
    // Reads from the highest byte, at + 3, down to the lowest. The cast to uint8_t matters because
    // char may be signed, and a byte of 0x80 or more would otherwise fill the upper bits with
    // ones.
    auto get32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(file[at + i]);
        return v;
    };
    // Starting at the largest value lets the first row pass the order check without a special
    // case.
    uint32_t previousScore = UINT32_MAX, previousWave = UINT32_MAX;
    for (int row = 0; row < 10; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const size_t at = row * 15;
        const std::string name = file.substr(at, 7);
        // A name may fill all 7 bytes without a terminator. A shorter one ends at its first zero,
        // and the loop below requires zeros from there to the end.
        const size_t length = name.find('\0') == std::string::npos ? 7 : name.find('\0');
        EXPECT_GT(length, 0u);
        for (size_t i = 0; i < 7; ++i) {
            if (i < length) EXPECT_TRUE(std::isprint(static_cast<unsigned char>(name[i])));
            else EXPECT_EQ(name[i], '\0');
        }
        const uint32_t score = get32(at + 7), wave = get32(at + 11);
        // These two stop the test at once, because `wave` is used below as the bound for indexing
        // `waves`.
        ASSERT_GE(wave, 1u);
        ASSERT_LE(wave, 49u);
        EXPECT_GT(score, 0u);
        // The order the table keeps when it files a new result: higher score first, and on equal
        // scores the higher wave first.
        EXPECT_TRUE(score < previousScore || (score == previousScore && wave <= previousWave));
        previousScore = score;
        previousWave = wave;
        // Reachable: some set of the aliens met up to that wave is worth exactly that score.
        std::vector<bool> reachable(score + 1, false);
        reachable[0] = true;
        for (uint32_t w = 0; w < wave; ++w)
            for (const auto& cells : waves[w].cells)
                for (uint32_t cell : cells) {
                    const uint32_t points = AlienKindScore(cell);
                    // Counting down uses each alien at most once: reachable[s - points] still
                    // describes the aliens before this one. Counting up would let one squid of 10
                    // points reach 20, 30 and so on. Empty cells are worth 0 and must be skipped,
                    // since s >= 0 always holds for an unsigned number and the loop would not end.
                    for (uint32_t s = score; points && s >= points; --s)
                        if (reachable[s - points]) reachable[s] = true;
                }
        EXPECT_TRUE(reachable[score]) << score << " at wave " << wave;
    }
}

// GenerateHighScores must report success and leave the file alone when a table already exists.
TEST_F(WavesTest, NeverReplacesThePlayersHighScores) {
    const std::string players(150, 'p');
    WriteFile("Data/HighScore.dat", players);
    ASSERT_TRUE(GenerateHighScores());
    EXPECT_EQ(ReadFile("Data/HighScore.dat"), players);
    // Also when the player's file is spelt in other capitals.
    std::remove("Data/HighScore.dat");
    WriteFile("Data/highscore.DAT", players);
    ASSERT_TRUE(GenerateHighScores());
    EXPECT_EQ(ReadFile("Data/highscore.DAT"), players);
    // An empty result under the usual spelling shows that no second table was put beside the
    // player's.
    EXPECT_EQ(ReadFile("Data/HighScore.dat"), "");
}

TEST_F(WavesTest, TwoRunsWriteTheSameBytes) {
    ASSERT_TRUE(GenerateWaves());
    ASSERT_TRUE(GenerateHighScores());
    std::string first[kWaveCount + 1];
    for (int n = 1; n <= kWaveCount; ++n)
        first[n - 1] = ReadFile(("Data/waves/wave." + std::to_string(n)).c_str());
    first[kWaveCount] = ReadFile("Data/HighScore.dat");
    // An existing table is left as it is, so without removing it the second run would write
    // nothing and the comparison would hold trivially. The wave files stay in place and must come
    // out the same when generated over.
    std::remove("Data/HighScore.dat");
    ASSERT_TRUE(GenerateWaves());
    ASSERT_TRUE(GenerateHighScores());
    for (int n = 1; n <= kWaveCount; ++n)
        EXPECT_EQ(ReadFile(("Data/waves/wave." + std::to_string(n)).c_str()), first[n - 1]) << n;
    EXPECT_EQ(ReadFile("Data/HighScore.dat"), first[kWaveCount]);
}
