#include "audio/wav_file_reader.h"

#include <cstring>
#include <new>

#include "platform/riff/riff_file.h"

namespace {
// The fixed part of every "fmt " chunk, and the count of extra bytes that follows it in formats
// other than PCM.
constexpr uint32_t kFormatFixedBytes = 16;
constexpr uint32_t kFormatCountBytes = 2;

bool ReadExactly(RiffFile* file, void* destination, uint32_t bytes) {
    return RiffRead(file, destination, static_cast<int32_t>(bytes)) == static_cast<int32_t>(bytes);
}

// A record of 18 + extraSize bytes holding `fixed` (the chunk's first 16 bytes) and extraSize.
WaveFormatBlock NewRecord(const uint8_t (&fixed)[kFormatFixedBytes], uint16_t extraSize) {
    WaveFormatBlock block = MakeOwnedArray<uint8_t>(sizeof(WaveFormat) + extraSize);
    if (!block) return block;
    WaveFormat* format = new (block.get()) WaveFormat;
    std::memcpy(format, fixed, kFormatFixedBytes);
    format->extraSize = extraSize;
    return block;
}
}  // namespace

const WaveFormat* WaveFormatOf(const WaveFormatBlock& block) {
    return block ? std::launder(reinterpret_cast<const WaveFormat*>(block.get())) : nullptr;
}

int32_t WavFileReader::Open(const char* path, RiffFile** file, WaveFormatBlock* format, RiffChunk* riff) {
    if (file) *file = nullptr;
    if (format) format->reset();
    if (!path || !file || !format || !riff) return kWavFailed;
    RiffFile* opened = RiffOpen(path, nullptr, kRiffAllocBuffer | kRiffRead);
    if (!opened) return kWavFailed;
    const int32_t status = ReadFormat(opened, riff, format);
    if (status != kWavOk) {
        RiffClose(opened, 0);
        return status;
    }
    *file = opened;
    return kWavOk;
}

int32_t WavFileReader::ReadFormat(RiffFile* file, RiffChunk* riff, WaveFormatBlock* format) {
    if (!format) return kWavFailed;
    format->reset();
    if (!file || !riff) return kWavFailed;

    if (RiffDescend(file, riff, nullptr, 0) != kRiffOk || riff->id != kRiffChunkId ||
        riff->formType != RiffCode("WAVE")) {
        return kWavFailed;
    }
    RiffChunk fmt;
    fmt.id = RiffCode("fmt ");
    if (RiffDescend(file, &fmt, riff, kRiffFindChunk) != kRiffOk || fmt.size < kFormatFixedBytes) {
        return kWavFailed;
    }
    uint8_t fixed[kFormatFixedBytes];
    if (!ReadExactly(file, fixed, sizeof fixed)) return kWavFailed;
    uint16_t formatTag;
    std::memcpy(&formatTag, fixed, sizeof formatTag);

    WaveFormatBlock record;
    if (formatTag == kWaveFormatPcm) {
        // Whatever else a PCM "fmt " chunk holds is skipped: PCM has no extra bytes.
        record = NewRecord(fixed, 0);
    } else {
        // The count and the extra bytes belong to this chunk; a count reaching past its end would
        // take the next chunk's header and samples for format bytes.
        uint16_t count = 0;
        if (fmt.size < kFormatFixedBytes + kFormatCountBytes || !ReadExactly(file, &count, sizeof count) ||
            count > fmt.size - kFormatFixedBytes - kFormatCountBytes) {
            return kWavFailed;
        }
        record = NewRecord(fixed, count);
        if (!record) return kWavFailed;
        if (!ReadExactly(file, record.get() + sizeof(WaveFormat), count)) return kWavFailed;
    }
    if (!record) return kWavFailed;
    if (RiffAscend(file, &fmt, 0) != kRiffOk) return kWavFailed;
    *format = std::move(record);
    return kWavOk;
}

int32_t WavFileReader::StartData(RiffFile* file, RiffChunk* data, const RiffChunk* riff) {
    if (!file || !data || !riff) return kWavFailed;
    // The first sub-chunk follows the four bytes of the form type.
    const int64_t first = static_cast<int64_t>(riff->dataOffset) + 4;
    if (first > INT32_MAX || RiffSeek(file, static_cast<int32_t>(first), kRiffSeekSet) == -1) return kWavFailed;
    data->id = RiffCode("data");
    if (RiffDescend(file, data, riff, kRiffFindChunk) != kRiffOk) return kWavFailed;
    return kWavOk;
}

int32_t WavFileReader::ReadData(RiffFile* file, uint32_t wanted, uint8_t* destination, RiffChunk* data,
                                uint32_t* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (!file || !data || !bytesRead || (!destination && wanted > 0)) return kWavFailed;
    RiffIoInfo info;
    if (RiffGetInfo(file, &info, 0) != kRiffOk) return kWavFailed;
    const uint32_t n = wanted < data->size ? wanted : data->size;
    data->size -= n;
    for (uint32_t done = 0; done < n;) {
        if (info.next == info.endRead) {
            // Used up: refill from the file. Still empty means the file ended inside the chunk.
            if (RiffAdvance(file, &info, kRiffRead) != kRiffOk || info.next == info.endRead) return kWavFailed;
        }
        const uint32_t available = static_cast<uint32_t>(info.endRead - info.next);
        const uint32_t run = n - done < available ? n - done : available;
        std::memcpy(destination + done, info.next, run);
        info.next += run;
        done += run;
    }
    if (RiffSetInfo(file, &info, 0) != kRiffOk) return kWavFailed;
    *bytesRead = n;
    return kWavOk;
}
