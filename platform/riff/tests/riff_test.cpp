// The RIFF file functions, and the walk through a .wav file that the game's WAV reader makes with
// them: header check, "fmt " search and read, "data" search from the first sub-chunk, and copying
// the samples straight out of the I/O buffer. Every file is built here byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/riff/riff_file.h"
#include "platform/sound/wave_format.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/wav_fixtures.h"

namespace {

const std::string kPcmFmt = Chunk("fmt ", Fmt16(1, 1, 22050, 8));
// Five bytes, an odd number, so the data chunk needs a pad byte. Must stand before kData, which is
// built from it during initialization.
const std::string kSamples = "\x80\x90\xA0\xB0\xC0";
const std::string kData = Chunk("data", kSamples);
const std::string kList = Chunk("LIST", "INFOISFT\x03\0\0\0abc");  // odd-sized inner data

// What one walk through a file yields: either the name of the step that stopped it, or the format
// and samples to compare with the case.
struct WavRead {
    std::string failedStep;  // empty when the whole walk succeeded
    WaveFormat format{};
    std::string extra;       // the extra bytes of a non-PCM format
    std::string data;
};

// Copies up to `wanted` bytes of the data chunk straight out of the I/O buffer, refilling it as it
// runs dry; the data chunk's size counts down the bytes not yet taken. False when the file ends
// before the chunk does.
bool ReadData(RiffFile* file, uint32_t wanted, std::string& out, RiffChunk& data) {
    RiffIoInfo info;
    if (RiffGetInfo(file, &info, 0) != kRiffOk) return false;
    // Limits the copy to what is left of the chunk, so asking for more than it holds is not an
    // error in itself.
    const uint32_t n = wanted < data.size ? wanted : data.size;
    data.size -= n;
    for (uint32_t i = 0; i < n; ++i) {
        // Also true at the start if the buffer is empty after the descend. If next still equals
        // endRead after the refill, the file has ended before the chunk has.
        if (info.next == info.endRead) {
            if (RiffAdvance(file, &info, kRiffRead) != kRiffOk || info.next == info.endRead) return false;
        }
        out += static_cast<char>(*info.next++);
    }
    // Without this the file would not know of the bytes taken since the last refill, and its read
    // position would lag behind.
    return RiffSetInfo(file, &info, 0) == kRiffOk;
}

// Does the whole walk and stops at the first step that fails, naming it in failedStep.
// `bufferSize` goes to RiffOpen, where 0 selects the default.
WavRead WalkWav(const char* path, int32_t bufferSize) {
    WavRead result;
    auto fail = [&](const char* step) {
        result.failedStep = step;
        return result;
    };
    RiffIoInfo openInfo;
    openInfo.bufferSize = bufferSize;
    RiffFile* file = RiffOpen(path, &openInfo, kRiffAllocBuffer | kRiffRead);
    if (!file) return fail("open");
    // Closes the file on each return below, including the early ones through fail(). It is
    // declared after the null check, so it holds an open file.
    struct Closer {
        RiffFile* file;
        ~Closer() { RiffClose(file, 0); }
    } closer{file};

    RiffChunk riff;
    // No find flag: the very first chunk has to be the RIFF chunk, and a file that starts with
    // anything else is refused rather than searched.
    if (RiffDescend(file, &riff, nullptr, 0) != kRiffOk || riff.id != kRiffChunkId ||
        riff.formType != RiffCode("WAVE")) {
        return fail("riff");
    }
    RiffChunk fmt;
    fmt.id = RiffCode("fmt ");
    // The search starts just past the form type and stays inside the RIFF chunk. 16 bytes is the
    // part of the format that the next step reads in full.
    if (RiffDescend(file, &fmt, &riff, kRiffFindChunk) != kRiffOk || fmt.size < 16) return fail("fmt");
    if (RiffRead(file, &result.format, 16) != 16) return fail("fmt read");
    // A PCM format is taken to have no extra bytes. If its chunk is 18 bytes long, the last two
    // stay unread and the ascend passes over them.
    result.format.extraSize = 0;
    if (result.format.formatTag != kWaveFormatPcm) {
        uint16_t count = 0;
        // RiffRead knows nothing of chunks and stops at the end of the file alone, so a count that
        // promises more bytes than the file holds shows up as a short read.
        if (RiffRead(file, &count, 2) != 2) return fail("extra");
        result.extra.resize(count);
        if (RiffRead(file, result.extra.data(), count) != count) return fail("extra");
        result.format.extraSize = count;
    }
    // Checks that the file holds the fmt chunk in full. With 40 bytes declared and 16 present, the
    // descend and the 16-byte read succeed and the walk fails here.
    if (RiffAscend(file, &fmt, 0) != kRiffOk) return fail("ascend");
    // Back to the first sub-chunk, 4 bytes past the RIFF chunk's dataOffset because the form type
    // lies there (8 + 4 = 12). This is how a data chunk in front of the fmt chunk is found.
    if (RiffSeek(file, static_cast<int32_t>(riff.dataOffset + 4), kRiffSeekSet) == -1) return fail("seek");
    RiffChunk data;
    data.id = RiffCode("data");
    if (RiffDescend(file, &data, &riff, kRiffFindChunk) != kRiffOk) return fail("data");
    // Kept aside because ReadData counts data.size down.
    const uint32_t declared = data.size;
    // Asks for 100 bytes more than declared, to show that ReadData stops at the chunk's end. The
    // sum is 32-bit: for a declared 0xFFFFFFF0 it comes to 84, still more than the file holds, so
    // that case fails here too.
    if (!ReadData(file, declared + 100, result.data, data)) return fail("read");
    std::string more;
    // data.size is 0 by now, so a second read has to succeed and add nothing.
    if (!ReadData(file, 100, more, data) || !more.empty()) return fail("read after the end");
    return result;
}

class RiffFileTest : public TempGameFolder {};

TEST_F(RiffFileTest, WalksWavFilesAndRefusesDamagedOnes) {
    // `failedStep` is the step at which WalkWav must stop, empty for a full walk. A case whose
    // `file` is empty gets no file on disk, and "-" stands for a file of zero bytes.
    struct Case {
        const char* name;
        std::string file;
        const char* failedStep;
        uint16_t formatTag = 1;
    };
    // The damaged cases fail at the step that first needs what is missing. A data chunk placed
    // after the RIFF chunk is present in the file but outside the parent, so the search does not
    // find it. The missing pad byte does no harm, since nothing reads or skips past the last
    // chunk's samples.
    const Case cases[] = {
        {"plain PCM", Riff("WAVE", kPcmFmt + kData), ""},
        {"fmt chunk of 18 bytes", Riff("WAVE", Chunk("fmt ", Fmt16(1, 1, 22050, 8) + Le16(0)) + kData), ""},
        {"odd LIST chunks before and between", Riff("WAVE", kList + kPcmFmt + kList + kData), ""},
        {"data before fmt", Riff("WAVE", kData + kPcmFmt), ""},
        {"odd data chunk last, without its pad byte",
         [] { std::string f = Riff("WAVE", kPcmFmt + kData); f.pop_back(); return f; }(), ""},
        {"non-PCM with two extra bytes",
         Riff("WAVE", Chunk("fmt ", Fmt16(2, 1, 22050, 4) + Le16(2) + "xy") + kData), "", 2},
        {"missing file", "", "open"},
        {"empty file", "-", "riff"},
        {"header cut short", "RIFF\x20\0", "riff"},
        {"not a RIFF file", Chunk("RIFX", "WAVE" + kPcmFmt + kData), "riff"},
        {"RIFF of another form", Riff("AVI ", kPcmFmt + kData), "riff"},
        {"no fmt chunk", Riff("WAVE", kList + kData), "fmt"},
        {"fmt chunk of 14 bytes", Riff("WAVE", Chunk("fmt ", Fmt16(1, 1, 22050, 8).substr(0, 14)) + kData), "fmt"},
        {"fmt chunk running past the end", Riff("WAVE", ChunkDeclaring("fmt ", 40, Fmt16(1, 1, 22050, 8))), "ascend"},
        {"extra bytes cut short",
         Riff("WAVE", ChunkDeclaring("fmt ", 24, Fmt16(2, 1, 22050, 4) + Le16(6) + "xy")), "extra"},
        {"no data chunk", Riff("WAVE", kPcmFmt + kList), "data"},
        {"data chunk beyond the RIFF chunk's end", Riff("WAVE", kPcmFmt) + kData, "data"},
        {"data chunk running past the end", Riff("WAVE", kPcmFmt + ChunkDeclaring("data", 4000, kSamples)), "read"},
        {"data chunk of 4 GB", Riff("WAVE", kPcmFmt + ChunkDeclaring("data", 0xFFFFFFF0u, kSamples)), "read"},
    };
    MakeFolder("Data");
    MakeFolder("Data/sound");
    // With 3 bytes an 8-byte chunk header is pieced together from several refills, and the results
    // must be the same as when the file fits in the buffer.
    for (const int32_t bufferSize : {0, 3}) {  // the default buffer, and one refilled every 3 bytes
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(bufferSize));
            // Clears the file of the case before, or the missing-file case would open that one.
            std::remove("Data/sound/test.wav");
            if (!c.file.empty()) WriteFile("Data/sound/test.wav", c.file == "-" ? "" : c.file);
            // The backslashes and the different letter case check that the path goes through the
            // data paths and still finds Data/sound/test.wav.
            const WavRead read = WalkWav("Data\\Sound\\TEST.wav", bufferSize);
            EXPECT_EQ(read.failedStep, c.failedStep);
            // After a failed walk the other fields may be half filled, so they are compared for
            // full walks alone.
            if (read.failedStep.empty()) {
                EXPECT_EQ(read.format.formatTag, c.formatTag);
                EXPECT_EQ(read.format.channels, 1);
                EXPECT_EQ(read.format.samplesPerSecond, 22050u);
                EXPECT_EQ(read.data, kSamples);
                EXPECT_EQ(read.extra, c.formatTag == 1 ? "" : "xy");
            }
        }
    }
}

TEST_F(RiffFileTest, OpenRefusesWhatItCannotRead) {
    // The file exists, so the two write cases are refused for their flags and not because nothing
    // is there.
    WriteFile("here.wav", Riff("WAVE", kPcmFmt));
    struct Case {
        const char* name;
        const char* path;
        uint32_t flags;
        uint32_t expected;
    };
    const Case cases[] = {
        {"missing", "nowhere.wav", kRiffRead, kRiffCannotOpen},
        {"outside the game folder", "../here.wav", kRiffRead, kRiffCannotOpen},
        {"absolute", "/etc/hostname", kRiffRead, kRiffCannotOpen},
        {"for writing", "here.wav", kRiffWrite, kRiffInvalidParam},
        {"for reading and writing", "here.wav", kRiffReadWrite, kRiffInvalidParam},
        {"no path", nullptr, kRiffRead, kRiffInvalidParam},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RiffIoInfo info;
        EXPECT_EQ(RiffOpen(c.path, &info, c.flags), nullptr);
        EXPECT_EQ(info.errorCode, c.expected);
    }
    // The same file opens with kRiffRead, here by its name in capitals and without an info to
    // report to.
    RiffFile* file = RiffOpen("HERE.WAV", nullptr, kRiffRead);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(RiffClose(file, 0), kRiffOk);
}

// The chunk functions on a file with a nested LIST: positions after descend and ascend, pad bytes,
// the three kinds of search, and a search that stops at its parent's end.
TEST_F(RiffFileTest, DescendsAndAscendsThroughNestedChunks) {
    const std::string inner = Chunk("abc ", "xyz");  // odd: one pad byte
    // Offsets: the RIFF header is at 0, its form type at 8, LIST at 12 with its form type at 20,
    // "abc " at 24 with data at 32 and a pad byte at 35, "one " at 36, "two " at 46, and the file
    // ends at 56. "two " lies outside the RIFF chunk.
    const std::string file = Riff("TEST", Chunk("LIST", "dirs" + inner) + Chunk("one ", "1")) + Chunk("two ", "22");
    WriteFile("nest.riff", file);
    RiffFile* f = RiffOpen("nest.riff", nullptr, kRiffAllocBuffer);
    ASSERT_NE(f, nullptr);

    RiffChunk riff;
    riff.formType = RiffCode("TEST");
    ASSERT_EQ(RiffDescend(f, &riff, nullptr, kRiffFindRiff), kRiffOk);
    EXPECT_EQ(riff.dataOffset, 8u);
    // Takes off the RIFF header (8) and the whole "two " chunk (8 + 2): 56 - 18 = 38, so the RIFF
    // chunk ends at 46.
    EXPECT_EQ(riff.size, file.size() - 8 - 10);
    EXPECT_EQ(RiffSeek(f, 0, kRiffSeekCurrent), 12) << "past the form type";

    RiffChunk list;
    list.formType = RiffCode("dirs");
    ASSERT_EQ(RiffDescend(f, &list, &riff, kRiffFindList), kRiffOk);
    RiffChunk abc;
    // No flag is needed, as the descend into LIST left the position at 24, right at the header of
    // "abc ".
    ASSERT_EQ(RiffDescend(f, &abc, &list, 0), kRiffOk);
    EXPECT_EQ(abc.id, RiffCode("abc "));
    EXPECT_EQ(abc.size, 3u);
    EXPECT_EQ(abc.formType, 0u);
    char text[4] = {};
    EXPECT_EQ(RiffRead(f, text, 3), 3);
    EXPECT_STREQ(text, "xyz");
    ASSERT_EQ(RiffAscend(f, &abc, 0), kRiffOk);
    // 3 bytes of data and 1 pad byte: 32 + 4 = 36.
    EXPECT_EQ(RiffSeek(f, 0, kRiffSeekCurrent), static_cast<int32_t>(abc.dataOffset + 4)) << "past the pad byte";
    RiffChunk none;
    // The LIST data runs from 20 for 16 bytes and ends at 36, so a header starting there does not
    // fit, although the file goes on with "one ".
    EXPECT_EQ(RiffDescend(f, &none, &list, 0), kRiffChunkNotFound) << "the LIST chunk has ended";
    ASSERT_EQ(RiffAscend(f, &list, 0), kRiffOk);

    RiffChunk wanted;
    wanted.id = RiffCode("one ");
    ASSERT_EQ(RiffDescend(f, &wanted, &riff, kRiffFindChunk), kRiffOk);
    EXPECT_EQ(wanted.size, 1u);
    // Back to the first sub-chunk, so that the search passes over LIST and "one " before it meets
    // the RIFF chunk's end at 46.
    ASSERT_EQ(RiffSeek(f, 12, kRiffSeekSet), 12);
    wanted.id = RiffCode("two ");
    EXPECT_EQ(RiffDescend(f, &wanted, &riff, kRiffFindChunk), kRiffChunkNotFound) << "outside the RIFF chunk";
    ASSERT_EQ(RiffSeek(f, 12, kRiffSeekSet), 12);
    // `wanted` still asks for "two ", because the failed search did not write to it.
    EXPECT_EQ(RiffDescend(f, &wanted, nullptr, kRiffFindChunk), kRiffOk) << "without a parent the file is searched";
    EXPECT_EQ(RiffDescend(f, &wanted, nullptr, kRiffFindChunk | kRiffFindList), kRiffInvalidParam);
    EXPECT_EQ(RiffClose(f, 0), kRiffOk);
}

TEST_F(RiffFileTest, ReadsSeeksAndHandsOutItsBuffer) {
    std::string bytes;
    // The letters 'a' to 't', so a byte's value tells its offset.
    for (int i = 0; i < 20; ++i) bytes += static_cast<char>('a' + i);
    WriteFile("plain.bin", bytes);
    RiffIoInfo openInfo;
    // Smaller than the 20-byte file, so reading it through takes several refills.
    openInfo.bufferSize = 8;
    RiffFile* f = RiffOpen("plain.bin", &openInfo, kRiffRead);
    ASSERT_NE(f, nullptr);

    char got[32] = {};
    EXPECT_EQ(RiffRead(f, got, 5), 5);
    EXPECT_EQ(std::string(got, 5), "abcde");
    EXPECT_EQ(RiffSeek(f, -3, kRiffSeekEnd), 17);
    EXPECT_EQ(RiffRead(f, got, 10), 3) << "short at the end";
    EXPECT_EQ(std::string(got, 3), "rst");
    EXPECT_EQ(RiffRead(f, got, 10), 0);
    EXPECT_EQ(RiffSeek(f, 10, kRiffSeekSet), 10);
    EXPECT_EQ(RiffSeek(f, -2, kRiffSeekCurrent), 8);
    EXPECT_EQ(RiffRead(f, got, 1), 1);
    EXPECT_EQ(got[0], 'i');
    EXPECT_EQ(RiffSeek(f, 100, kRiffSeekSet), 100) << "past the end is allowed";
    EXPECT_EQ(RiffRead(f, got, 1), 0);
    // 100 - 101 is -1, before the start. The return value is the error code here, not that
    // position.
    EXPECT_EQ(RiffSeek(f, -101, kRiffSeekCurrent), -1);
    EXPECT_EQ(RiffSeek(f, 0, 7), -1);
    EXPECT_EQ(RiffRead(f, got, -1), -1);
    // A null destination is refused because a byte is asked for.
    EXPECT_EQ(RiffRead(f, nullptr, 1), -1);

    // Direct reading: the buffer holds 8 bytes at a time, and comes back empty at the end.
    ASSERT_EQ(RiffSeek(f, 6, kRiffSeekSet), 6);
    // The seek from 100 to 6 left the buffer empty, so the loop below begins with a refill. The
    // refills bring offsets 6 to 13, then 14 to 19, then nothing.
    RiffIoInfo info;
    ASSERT_EQ(RiffGetInfo(f, &info, 0), kRiffOk);
    std::string direct;
    for (;;) {
        if (info.next == info.endRead) {
            ASSERT_EQ(RiffAdvance(f, &info, kRiffRead), kRiffOk);
            if (info.next == info.endRead) break;
            EXPECT_LE(info.endRead - info.buffer, 8);
        }
        direct += static_cast<char>(*info.next++);
    }
    EXPECT_EQ(direct, bytes.substr(6));
    // The last refill moved the empty buffer to the end of the file.
    EXPECT_EQ(info.bufferOffset, 20);
    ASSERT_EQ(RiffSetInfo(f, &info, 0), kRiffOk);
    EXPECT_EQ(RiffSeek(f, 0, kRiffSeekCurrent), 20);

    // A buffer state that is not this file's is refused, not followed.
    RiffIoInfo foreign = info;
    // The buffer is empty now, so a `next` of 9 bytes in lies beyond what was read.
    foreign.next = info.buffer + 9;
    EXPECT_EQ(RiffSetInfo(f, &foreign, 0), kRiffInvalidParam);
    EXPECT_EQ(RiffAdvance(f, &foreign, kRiffRead), kRiffInvalidParam);
    // Starts again from the good state, so that the wrong `buffer` pointer is the one reason left
    // for refusal.
    foreign = info;
    foreign.buffer = reinterpret_cast<uint8_t*>(got);
    EXPECT_EQ(RiffSetInfo(f, &foreign, 0), kRiffInvalidParam);
    EXPECT_EQ(RiffAdvance(f, &info, kRiffWrite), kRiffInvalidParam);
    EXPECT_EQ(RiffClose(f, 0), kRiffOk);
}

// The other arguments are usable, so the results come from the check of the handle, which these
// functions make first.
TEST(RiffFileCallsTest, NoHandleIsAnErrorNotACrash) {
    RiffChunk chunk;
    RiffIoInfo info;
    char byte;
    EXPECT_EQ(RiffClose(nullptr, 0), kRiffInvalidHandle);
    EXPECT_EQ(RiffRead(nullptr, &byte, 1), -1);
    EXPECT_EQ(RiffSeek(nullptr, 0, kRiffSeekSet), -1);
    EXPECT_EQ(RiffDescend(nullptr, &chunk, nullptr, 0), kRiffInvalidHandle);
    EXPECT_EQ(RiffAscend(nullptr, &chunk, 0), kRiffInvalidHandle);
    EXPECT_EQ(RiffGetInfo(nullptr, &info, 0), kRiffInvalidHandle);
    EXPECT_EQ(RiffAdvance(nullptr, &info, kRiffRead), kRiffInvalidHandle);
    EXPECT_EQ(RiffSetInfo(nullptr, &info, 0), kRiffInvalidHandle);
}

}  // namespace
