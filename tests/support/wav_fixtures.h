#pragma once
// RIFF and .wav files built byte by byte for the tests of the RIFF functions and the WAV reader,
// including damaged ones: a chunk may declare another size than the data it carries.

#include <cstdint>
#include <string>
#include <vector>

std::string Le16(uint16_t value);
std::string Le32(uint32_t value);

// A chunk declaring `declared` bytes, then `data`, then a pad byte when `data` is odd.
std::string ChunkDeclaring(const char* id, uint32_t declared, const std::string& data);
std::string Chunk(const char* id, const std::string& data);
// A "RIFF" chunk of form type `form` holding `chunks`.
std::string Riff(const char* form, const std::string& chunks);

// The 16 bytes every "fmt " chunk begins with; block size and byte rate follow from the rest.
std::string Fmt16(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits);

// A plain PCM file: "fmt " of 16 bytes, then "data" holding `samples`.
std::string PcmWav(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& samples);

// Little-endian bytes of 16-bit samples.
std::string Samples16(const std::vector<int16_t>& samples);
