#pragma once
// Reading a .wav file: a "RIFF" file of form type "WAVE" with a "fmt " chunk (the sample format)
// and a "data" chunk (the samples), other chunks skipped, in any order. Reads through the buffered
// RIFF file functions (platform/riff/riff_file.h), so paths are data paths.
//
// Calling order: Open (which runs ReadFormat), StartData, ReadData as often as needed, then
// RiffClose on the handle by the caller. Files come from the Data folder and from players' sound
// editors, so nothing in them is trusted: every size is checked against its chunk and the file.
// Every failure is kWavFailed with no format record left allocated; Open closes the file when it
// fails, after a later failure the file is still open and the caller closes it.

#include <cstdint>

#include "diag/owned.h"
#include "platform/riff/riff_chunk.h"
#include "platform/sound/wave_format.h"

struct RiffFile;

constexpr int32_t kWavOk = 0;
constexpr int32_t kWavFailed = static_cast<int32_t>(0x80004005u);

// A format record as the reader hands it out: one tracked block holding a WaveFormat followed by
// its extraSize extra bytes (18 bytes in all for PCM). Owned by the caller.
using WaveFormatBlock = OwnedArray<uint8_t>;

// The record at the start of a block; nullptr for an empty one.
const WaveFormat* WaveFormatOf(const WaveFormatBlock& block);

struct WavFileReader {
    // Opens `path` and reads its format (ReadFormat). On success *file is the open handle, at the
    // end of the "fmt " chunk, *format the record and *riff the "RIFF" chunk. On failure *file is
    // nullptr, *format empty and the file closed.
    static int32_t Open(const char* path, RiffFile** file, WaveFormatBlock* format, RiffChunk* riff);

    // From the start of the file: checks the "RIFF"/"WAVE" header into *riff, finds the "fmt "
    // chunk (at least 16 bytes) and reads it into a new record: 18 bytes with extraSize 0 for PCM
    // whatever the chunk's size; for other formats the 16-bit count of extra bytes and the bytes
    // themselves, which must lie inside the chunk. Leaves the position past the "fmt " chunk, which
    // must lie wholly inside the file. *format is empty on failure.
    static int32_t ReadFormat(RiffFile* file, RiffChunk* riff, WaveFormatBlock* format);

    // Finds the "data" chunk among the sub-chunks of `riff` (searched from the first, so it may
    // come before "fmt ") into *data, leaving the position at its first sample byte. data->size
    // is the sample byte count, counted down by ReadData.
    static int32_t StartData(RiffFile* file, RiffChunk* data, const RiffChunk* riff);

    // Copies min(wanted, data->size) bytes of samples to `destination` straight from the file's
    // I/O buffer and takes them off data->size; *bytesRead is that count (0 once the chunk is used
    // up). Fails, with *bytesRead 0, when the file ends before the chunk does.
    static int32_t ReadData(RiffFile* file, uint32_t wanted, uint8_t* destination, RiffChunk* data,
                            uint32_t* bytesRead);
};
