// The .wav reader on files built byte by byte: what each kind of file gives through the whole
// walk (Open, StartData, ReadData), and reading the samples in pieces across the I/O buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/wav_fixtures.h"
#include "audio/wav_file_reader.h"
#include "platform/riff/riff_file.h"
#include "tests/support/temp_game_folder.h"

namespace {

const std::string kPcmFixed = Fmt16(1, 1, 22050, 8);
// What Open must give for every PCM case: the 16 fixed bytes plus a zero count, 18 in all, whether
// the file stored no count, half of one or a false one.
const std::string kPcmRecord = kPcmFixed + Le16(0);
const std::string kPcmFmt = Chunk("fmt ", kPcmFixed);
// Five bytes, an odd size, so the data chunk needs a pad byte that must never turn up among the
// samples.
const std::string kSamples = "\x80\x90\xA0\xB0\xC0";
const std::string kData = Chunk("data", kSamples);
const std::string kList = Chunk("LIST", "INFOISFT\x03\0\0\0abc");
// Format tag 2 instead of 1: for such a format the count is required and the extra bytes it
// announces become part of the record.
const std::string kAdpcmFixed = Fmt16(2, 1, 22050, 4);

// Result of one pass over a file. A walk that fails after Open still carries its record, so the
// format can be checked even when the samples are damaged.
struct Walk {
    std::string failedStep;  // empty when every step succeeded
    std::string record;      // the format record's bytes
    std::string samples;     // what the first ReadData gave
};

// Extra bytes lie directly behind the structure in the same block, so a count of 3 gives 18 + 3 =
// 21 bytes to compare.
std::string RecordBytes(const WaveFormatBlock& block) {
    const WaveFormat* format = WaveFormatOf(block);
    if (!format) return "";
    return std::string(reinterpret_cast<const char*>(block.get()), sizeof(WaveFormat) + format->extraSize);
}

// Opens `path`, finds the samples and asks for 100 bytes more than the data chunk holds, then
// for more: the second read must give nothing.
Walk WalkFile(const char* path) {
    Walk walk;
    RiffFile* file = reinterpret_cast<RiffFile*>(&walk);  // must be overwritten
    WaveFormatBlock format;
    RiffChunk riff;
    if (WavFileReader::Open(path, &file, &format, &riff) != kWavOk) {
        // The handle began as a non-null address, so this proves that Open clears it on failure.
        // SoundEffect::Load relies on the same rule when it returns without closing anything.
        EXPECT_EQ(file, nullptr);
        EXPECT_EQ(format, nullptr);
        walk.failedStep = "open";
        return walk;
    }
    walk.record = RecordBytes(format);
    RiffChunk data;
    // A value no fixture yields, so the zero expected after a failed read must have been written
    // by ReadData.
    uint32_t read = 99;
    // The search has to cover the RIFF chunk from its start, not from where Open stopped: one case
    // puts data before fmt and must still succeed.
    if (WavFileReader::StartData(file, &data, &riff) != kWavOk) {
        walk.failedStep = "data";
    } else {
        // Never more than the fixtures hold, whatever a damaged chunk declares.
        const uint32_t wanted = data.size < 60000 ? data.size + 100 : 60100;
        // For the five-byte fixture this is 105 bytes, which ReadData must cut down to 5 and still
        // report success. A chunk declaring 4000 gives 4100, more than its file can supply.
        std::string buffer(wanted, '\0');
        if (WavFileReader::ReadData(file, wanted, reinterpret_cast<uint8_t*>(buffer.data()), &data, &read) != kWavOk) {
            // A failed read reports zero bytes even when some samples were there, as in the chunk
            // that declares 4000 and holds five.
            EXPECT_EQ(read, 0u);
            walk.failedStep = "read";
        } else {
            walk.samples = buffer.substr(0, read);
            uint8_t more[8];
            // Reading at the end of the chunk is a success with a count of zero, which is what
            // lets a caller loop until nothing comes back.
            EXPECT_EQ(WavFileReader::ReadData(file, sizeof more, more, &data, &read), kWavOk);
            EXPECT_EQ(read, 0u) << "the data chunk is used up";
        }
    }
    // Also reached when the data or read step failed: once Open has succeeded, closing the file is
    // the caller's job.
    EXPECT_EQ(RiffClose(file, 0), kRiffOk);
    return walk;
}

class WavFileReaderTest : public TempGameFolder {};

TEST_F(WavFileReaderTest, ReadsFormatAndSamplesOrFailsAtTheDamagedStep) {
    struct Case {
        const char* name;
        std::string file;  // nothing written when empty
        const char* failedStep;
        // Cases that leave this out expect the plain PCM record; only the two non-PCM successes
        // give their own.
        std::string record = kPcmRecord;
    };
    const Case cases[] = {
        {"PCM, fmt of 16 bytes", Riff("WAVE", kPcmFmt + kData), ""},
        {"PCM, fmt of 18 bytes", Riff("WAVE", Chunk("fmt ", kPcmFixed + Le16(0)) + kData), ""},
        {"PCM, fmt of 17 bytes and its pad byte", Riff("WAVE", Chunk("fmt ", kPcmFixed + "\x07") + kData), ""},
        {"PCM, fmt claiming extra bytes: none taken",
         Riff("WAVE", Chunk("fmt ", kPcmFixed + Le16(4) + "wxyz") + kData), ""},
        {"LIST before fmt and between fmt and data", Riff("WAVE", kList + kPcmFmt + kList + kData + kList), ""},
        {"data before fmt", Riff("WAVE", kData + kPcmFmt), ""},
        {"odd data chunk last, without its pad byte",
         [] { std::string f = Riff("WAVE", kPcmFmt + kData); f.pop_back(); return f; }(), ""},
        {"non-PCM with three extra bytes",
         Riff("WAVE", Chunk("fmt ", kAdpcmFixed + Le16(3) + "abc") + kData), "", kAdpcmFixed + Le16(3) + "abc"},
        {"non-PCM without extra bytes", Riff("WAVE", Chunk("fmt ", kAdpcmFixed + Le16(0)) + kData), "",
         kAdpcmFixed + Le16(0)},

        {"missing file", "", "open"},
        {"empty file", "-", "open"},
        {"header cut short", "RIFF\x20\0", "open"},
        {"not a RIFF file", Chunk("RIFX", "WAVE" + kPcmFmt + kData), "open"},
        {"RIFF of another form type", Riff("AVI ", kPcmFmt + kData), "open"},
        {"no fmt chunk", Riff("WAVE", kList + kData), "open"},
        {"fmt of 14 bytes", Riff("WAVE", Chunk("fmt ", kPcmFixed.substr(0, 14)) + kData), "open"},
        {"fmt running past the end of the file", Riff("WAVE", ChunkDeclaring("fmt ", 40, kPcmFixed)), "open"},
        {"non-PCM fmt without its count", Riff("WAVE", Chunk("fmt ", kAdpcmFixed) + kData), "open"},
        {"non-PCM extra bytes reaching past the fmt chunk",
         Riff("WAVE", Chunk("fmt ", kAdpcmFixed + Le16(12) + "ab") + Chunk("data", std::string(64, 'd'))), "open"},
        {"non-PCM extra bytes cut short by the end of the file",
         Riff("WAVE", ChunkDeclaring("fmt ", 30, kAdpcmFixed + Le16(12) + "ab")), "open"},
        {"no data chunk", Riff("WAVE", kPcmFmt + kList), "data"},
        {"data chunk outside the RIFF chunk", Riff("WAVE", kPcmFmt) + kData, "data"},
        {"data chunk running past the end of the file",
         Riff("WAVE", kPcmFmt + ChunkDeclaring("data", 4000, kSamples)), "read"},
        {"data chunk of 4 GB", Riff("WAVE", kPcmFmt + ChunkDeclaring("data", 0xFFFFFF00u, kSamples)), "read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the missing-file case would open what the case before it wrote.
        std::remove("test.wav");
        // A lone "-" stands for a file that exists with zero bytes, which is a different failure
        // from no file at all.
        if (!c.file.empty()) WriteFile("test.wav", c.file == "-" ? "" : c.file);
        const Walk walk = WalkFile("test.wav");
        EXPECT_EQ(walk.failedStep, c.failedStep);
        // A failure at the data or read step comes after Open has delivered the format, so the
        // record must be right there too.
        if (walk.failedStep != "open") {
            EXPECT_EQ(walk.record, c.record);
        }
        if (walk.failedStep.empty()) {
            EXPECT_EQ(walk.samples, kSamples);
        }
    }
}

// Samples larger than the I/O buffer, taken in pieces that straddle its refills; the chunk's size
// counts down what is left. A chunk that the file cuts short gives what is there, then fails.
TEST_F(WavFileReaderTest, ReadsSamplesInPiecesAcrossBufferRefills) {
    std::string samples;
    // The bytes repeat every 256 but for the i / 256 term, which shifts each block by one. Data
    // taken from a wrong block therefore shows up as a mismatch.
    for (int i = 0; i < 20000; ++i) samples += static_cast<char>(i * 7 + i / 256);
    WriteFile("long.wav", Riff("WAVE", Chunk("fmt ", Fmt16(1, 1, 44100, 8)) + Chunk("data", samples)));
    RiffFile* file = nullptr;
    WaveFormatBlock format;
    RiffChunk riff, data;
    ASSERT_EQ(WavFileReader::Open("long.wav", &file, &format, &riff), kWavOk);
    ASSERT_EQ(WavFileReader::StartData(file, &data, &riff), kWavOk);
    std::string got;
    uint8_t piece[3000];
    uint32_t read = 0;
    // Six full pieces make 18000 bytes, the seventh read gives the last 2000, and the eighth gives
    // zero and ends the loop.
    do {
        ASSERT_EQ(WavFileReader::ReadData(file, sizeof piece, piece, &data, &read), kWavOk);
        got.append(reinterpret_cast<char*>(piece), read);
        // After the first piece 17000 bytes remain. ReadData keeps its place in this field, so the
        // same chunk must be passed to each call.
        EXPECT_EQ(data.size, samples.size() - got.size());
    } while (read > 0);
    EXPECT_EQ(got, samples);
    RiffClose(file, 0);

    WriteFile("short.wav", Riff("WAVE", Chunk("fmt ", Fmt16(1, 1, 44100, 8)) + ChunkDeclaring("data", 100, "abcd")));
    ASSERT_EQ(WavFileReader::Open("short.wav", &file, &format, &riff), kWavOk);
    ASSERT_EQ(WavFileReader::StartData(file, &data, &riff), kWavOk);
    // Three of the four bytes present are asked for, so this succeeds although the chunk declares
    // 100.
    ASSERT_EQ(WavFileReader::ReadData(file, 3, piece, &data, &read), kWavOk);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(piece), 3), "abc");
    // One byte is left in the file but 97 in the chunk's count, so the request is not shortened
    // and the read fails as a whole, reporting none of that byte.
    EXPECT_EQ(WavFileReader::ReadData(file, 3, piece, &data, &read), kWavFailed);
    EXPECT_EQ(read, 0u);
    RiffClose(file, 0);
}

// Needs no temporary folder, since each call has to give up on its null argument before any file
// is involved.
TEST(WavFileReaderCallsTest, MissingArgumentsFailWithoutTouchingAFile) {
    RiffFile* file = nullptr;
    WaveFormatBlock format;
    RiffChunk chunk;
    uint8_t byte;
    uint32_t read = 7;
    EXPECT_EQ(WavFileReader::Open(nullptr, &file, &format, &chunk), kWavFailed);
    EXPECT_EQ(WavFileReader::ReadFormat(nullptr, &chunk, &format), kWavFailed);
    EXPECT_EQ(WavFileReader::StartData(nullptr, &chunk, &chunk), kWavFailed);
    EXPECT_EQ(WavFileReader::ReadData(nullptr, 1, &byte, &chunk, &read), kWavFailed);
    // Started at 7, so ReadData must clear the count before it rejects the null file.
    EXPECT_EQ(read, 0u);
    // No call filled the block, and an empty block must give a null format; RecordBytes depends on
    // that.
    EXPECT_EQ(WaveFormatOf(format), nullptr);
}

}  // namespace
