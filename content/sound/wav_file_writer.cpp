/*
 * Builds the complete WAVE image in memory, then writes it to a data path in one call. The sizes
 * stand ahead of the samples in the file, so Image takes the finished sound and needs no seeking
 * back to fill them in.
 */
#include "content/sound/wav_file_writer.h"

#include <cstdio>
#include <cstring>

#include "platform/files/data_path.h"

namespace {
// Needs at least four characters; the string's terminator is not written.
void Put(std::vector<uint8_t>& out, const char* fourCc) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(fourCc[i]));
}
void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
// Low half first makes the bytes little-endian on any host: 88200 is 0x00015888 and becomes 88 58
// 01 00.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}
}  // namespace

std::vector<uint8_t> WavFileWriter::Image(const std::vector<int16_t>& samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    Put(out, "RIFF");
    // What follows this field besides the samples: 4 bytes for "WAVE", 24 for the format chunk and
    // 8 for the data header.
    Put32(out, 36 + dataBytes);
    Put(out, "WAVE");
    Put(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);                                        // PCM
    Put16(out, 1);                                        // mono
    Put32(out, static_cast<uint32_t>(sampleRate));
    Put32(out, static_cast<uint32_t>(sampleRate) * 2);    // bytes per second
    Put16(out, 2);                                        // bytes per sample frame
    Put16(out, 16);                                       // bits per sample
    Put(out, "data");
    Put32(out, dataBytes);
    for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
    return out;
}

bool WavFileWriter::Write(const char* gamePath, const std::vector<int16_t>& samples, int sampleRate) {
    const std::vector<uint8_t> image = Image(samples, sampleRate);
    FILE* file = OpenDataFile(gamePath, "wb");
    if (!file) {
        std::fprintf(stderr, "content: cannot create %s\n", gamePath);
        return false;
    }
    const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    // Buffered bytes may reach the disk only at fclose, so a full disk can show up here. It runs
    // even after a short write, so the file is not left open.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) std::fprintf(stderr, "content: cannot write %s\n", gamePath);
    return written && closed;
}
