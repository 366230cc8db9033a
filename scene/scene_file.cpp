/*
 * Loads a scene file as one block of text, parses it into chunks, and writes chunks out as text
 * again. Read fetches the block and passes it to ReadText, which fills a temporary SceneFile and
 * moves the result over only after the end marker was found. Write opens the file and leaves the
 * text to WriteTo. AddChunk supplies the slots both for parsing and for the final move.
 */
#include "scene/scene_file.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/files/data_path.h"
#include "scene/scene_text_reader.h"

namespace {
// The whole file in one owned, NUL-terminated block.
OwnedArray<char> ReadWholeFile(const char* path, uint64_t& length) {
    length = 0;
    FILE* file = OpenDataFile(path, "rb");
    if (!file) return OwnedArray<char>();
    OwnedArray<char> text;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            // The extra byte leaves room for a terminator and gives an empty file a block of one
            // byte; ReadText then refuses it because there is no first word.
            text = MakeOwnedArray<char>(static_cast<size_t>(size) + 1);
            if (text) length = std::fread(text.get(), 1, static_cast<size_t>(size), file);
        }
    }
    std::fclose(file);
    return text;
}
}  // namespace

void SceneFile::Init() {
    Release();
    // Has to come after Release, which empties version.
    std::strcpy(version, "03.10.00");
}

SceneChunk* SceneFile::AddChunk() {
    const size_t capacity = OwnedArrayCount(chunks);
    // Room goes 0, 4, 8, 16. Growing moves the chunks into a new array, so a pointer returned
    // earlier must not be used after a later call.
    if (chunkCount == capacity) {
        // Grows by doubling: a file of many chunks costs linear time, not quadratic.
        OwnedArray<SceneChunk> grown = MakeOwnedArray<SceneChunk>(capacity ? capacity * 2 : 4);
        if (!grown) return nullptr;
        for (uint32_t i = 0; i < chunkCount; ++i) grown[i] = std::move(chunks[i]);
        chunks = std::move(grown);
    }
    return &chunks[chunkCount++];
}

bool SceneFile::ReadText(const char* text, uint64_t length) {
    SceneTextReader reader(text, length);
    SceneFile read;
    if (!reader.Word(read.version, sizeof read.version)) return false;
    reader.SkipWhitespace();
    read.formatLetter = reader.Char();
    reader.SkipWhitespace();
    read.headerNumber = reader.Int();
    reader.Int();  // the chunk count plus one; the end marker alone ends the sequence
    for (;;) {
        char word[256];
        if (!reader.Word(word, sizeof word)) return false;
        if (std::strcmp(word, "end_of_file") == 0) break;
        SceneChunk* chunk = read.AddChunk();
        if (!chunk) return false;
        std::memcpy(chunk->keyword, word, sizeof word);
        if (!chunk->Read(reader)) return false;
        reader.SkipWhitespace();
    }
    if (reader.Failed()) return false;

    std::memcpy(version, read.version, sizeof version);
    formatLetter = read.formatLetter;
    headerNumber = read.headerNumber;
    // Chunks already held stay in front: 2 held and 3 read make 5.
    for (uint32_t i = 0; i < read.chunkCount; ++i) {
        SceneChunk* chunk = AddChunk();
        if (!chunk) return false;
        *chunk = std::move(read.chunks[i]);
    }
    return true;
}

bool SceneFile::Read(const char* path) {
    uint64_t length = 0;
    OwnedArray<char> text = ReadWholeFile(path, length);
    if (!text) return false;
    return ReadText(text.get(), length);
}

bool SceneFile::Write(const char* path) const {
    FILE* file = OpenDataFile(path, "wb");
    if (!file) return false;
    const bool written = WriteTo(file);
    // fclose comes first so that the file is closed even after a failed write; it also flushes
    // what is still buffered, so its own failure counts.
    return std::fclose(file) == 0 && written;
}

bool SceneFile::WriteTo(FILE* out) const {
    std::fprintf(out, "%s\nt\n%d\n\n%u\n\n", version, headerNumber, chunkCount + 1);
    for (uint32_t i = 0; i < chunkCount; ++i) {
        chunks[i].Write(out);
        std::fputc('\n', out);
    }
    std::fputs("end_of_file\n{\n \n}", out);
    // The stream keeps its error flag, so one check here covers the writes above.
    return !std::ferror(out);
}

void SceneFile::Release() {
    version[0] = '\0';
    formatLetter = '\0';
    headerNumber = 0;
    for (uint32_t i = 0; i < chunkCount; ++i) chunks[i].Release();
    chunks.reset();
    chunkCount = 0;
}
