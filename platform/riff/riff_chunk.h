#pragma once
// One chunk of a RIFF file as the RIFF file functions describe it (riff_file.h). A chunk is a
// four-character identifier, a 32-bit little-endian size, then `size` bytes of data and one pad
// byte when the size is odd. "RIFF" and "LIST" chunks begin their data with a form type.

#include <cstdint>

// A four-character code as it lies in the file: the first character in the low byte.
constexpr uint32_t RiffCode(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

constexpr uint32_t kRiffChunkId = RiffCode("RIFF");
constexpr uint32_t kListChunkId = RiffCode("LIST");

struct RiffChunk {
    uint32_t id = 0;          // the identifier; the one searched for with kRiffFindChunk
    uint32_t size = 0;        // bytes of data as declared by the file (the pad byte not counted)
    uint32_t formType = 0;    // form type of a "RIFF" or "LIST" chunk; searched for with
                              // kRiffFindRiff and kRiffFindList; 0 for other chunks
    uint32_t dataOffset = 0;  // file offset of the first data byte (of the form type, if any)
    uint32_t flags = 0;       // always 0 when read
};
