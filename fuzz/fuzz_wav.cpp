// Feeds arbitrary bytes as a .wav file to the WAV reader's whole walk (Open, StartData, ReadData
// until the samples run out): it must never read or write outside its buffers, whatever the chunk
// sizes claim, and must leave no format record and no open file behind.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "audio/wav_file_reader.h"
#include "platform/riff/riff_file.h"

namespace {
char gHome[4096];
// In memory where the machine has it: truncating a file on disk costs milliseconds per input.
char gFolder[64];

void RemoveFolder() {
    if (chdir(gFolder) == 0) std::remove("input.wav");
    if (chdir(gHome) == 0) rmdir(gFolder);
}

void RunOne(const uint8_t* data, size_t size) {
    FILE* out = std::fopen("input.wav", "wb");
    if (!out) std::abort();
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    RiffFile* file = nullptr;
    WaveFormatBlock format;
    RiffChunk riff;
    if (WavFileReader::Open("input.wav", &file, &format, &riff) != kWavOk) {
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
    // Inputs are written into a folder of their own; the fuzzer's own working folder (where its
    // corpus paths are relative to) is left alone between runs.
    struct stat shm;
    const char* base = stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) ? "/dev/shm" : "/tmp";
    std::snprintf(gFolder, sizeof gFolder, "%s/quorvik-fuzz-wav-XXXXXX", base);
    if (!mkdtemp(gFolder) || !getcwd(gHome, sizeof gHome)) std::abort();
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (chdir(gFolder) != 0) std::abort();
    RunOne(data, size);
    if (chdir(gHome) != 0) std::abort();
    return 0;
}
