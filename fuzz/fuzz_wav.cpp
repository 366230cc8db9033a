// Feeds arbitrary bytes as a .wav file to the WAV reader's whole walk (Open, StartData, ReadData
// until the samples run out): it must never read or write outside its buffers, whatever the chunk
// sizes claim, and must leave no format record and no open file behind.
#include <cstdint>
#include <cstdlib>

#include "audio/wav_file_reader.h"
#include "platform/riff/riff_file.h"
#include "tests/support/fuzz_input_folder.h"

namespace {

void ReadWav(const char* path) {
    RiffFile* file = nullptr;
    WaveFormatBlock format;
    RiffChunk riff;
    if (WavFileReader::Open(path, &file, &format, &riff) != kWavOk) {
        if (file || format) std::abort();
        return;
    }
    // Touch every extra byte the record promises, so an overstated count shows up.
    const WaveFormat* header = WaveFormatOf(format);
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; i < sizeof(WaveFormat) + header->extraSize; ++i) sum = sum + format[i];

    RiffChunk dataChunk;
    if (WavFileReader::StartData(file, &dataChunk, &riff) == kWavOk) {
        // Pieces of changing size, from single bytes to more than the I/O buffer holds.
        static uint8_t samples[10000];
        static const uint32_t kPieces[] = {1, 7, 512, 10000};
        uint32_t read = 0;
        for (int piece = 0;; ++piece) {
            const uint32_t wanted = kPieces[piece % 4];
            if (WavFileReader::ReadData(file, wanted, samples, &dataChunk, &read) != kWavOk || read == 0) break;
            if (read > wanted) std::abort();
        }
    }
    RiffClose(file, 0);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInputFolder::Create("input.wav");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInputFolder::Run(data, size, ReadWav);
    return 0;
}
