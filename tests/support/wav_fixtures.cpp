/*
 * Builds RIFF data in memory from nested strings: integers become little-endian bytes, chunks wrap
 * those bytes, and a whole WAV file is a chunk of chunks.
 */
#include "tests/support/wav_fixtures.h"

std::string Le16(uint16_t value) { return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }
std::string Le32(uint32_t value) {
    return Le16(static_cast<uint16_t>(value & 0xFFFF)) + Le16(static_cast<uint16_t>(value >> 16));
}

std::string ChunkDeclaring(const char* id, uint32_t declared, const std::string& data) {
    std::string chunk = std::string(id, 4) + Le32(declared) + data;
    // Padding follows the bytes really present, not the declared size, and is not counted in that
    // size.
    if (data.size() % 2) chunk += '\0';
    return chunk;
}

std::string Chunk(const char* id, const std::string& data) {
    return ChunkDeclaring(id, static_cast<uint32_t>(data.size()), data);
}

std::string Riff(const char* form, const std::string& chunks) { return Chunk("RIFF", std::string(form, 4) + chunks); }

std::string Fmt16(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    // Bytes per frame across the channels: 2 channels of 16 bits give 4, so a rate of 44100 gives
    // 176400 bytes per second.
    const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * block) + Le16(block) + Le16(bits);
}

std::string PcmWav(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& samples) {
    return Riff("WAVE", Chunk("fmt ", Fmt16(1, channels, rate, bits)) + Chunk("data", samples));
}

std::string Samples16(const std::vector<int16_t>& samples) {
    std::string bytes;
    // Negative samples keep their two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
    for (int16_t sample : samples) bytes += Le16(static_cast<uint16_t>(sample));
    return bytes;
}
