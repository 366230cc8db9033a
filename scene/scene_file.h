#pragma once
// The engine's text scene file (".vlf"): a header and a sequence of chunks, read and written
// whole. A SceneFile lives for one load or one save: its user copies what it needs out of the
// chunks and releases it at once.

#include <cstdint>
#include <cstdio>

#include "diag/owned.h"
#include "scene/scene_chunk.h"

struct SceneFile {
    char version[9] = "03.10.00";
    char formatLetter = '\0';
    int32_t headerNumber = 0;
    uint32_t chunkCount = 0;
    OwnedArray<SceneChunk> chunks;  // chunkCount in use; the array may hold spare room

    void Init();
    // Appends one chunk (contents undefined until the caller sets it up) and returns it; nullptr
    // when memory runs out.
    SceneChunk* AddChunk();
    // Reads a whole file (a data path) and appends its chunks. False, with the object unchanged,
    // when the file cannot be opened, ends before "end_of_file", holds a word longer than its
    // field, or a count larger than the rest of the file can hold.
    bool Read(const char* path);
    // The same from text in memory (`length` bytes; no terminator needed).
    bool ReadText(const char* text, uint64_t length);
    // Creates or replaces the file; false when it cannot be created or written.
    bool Write(const char* path) const;
    // Writes the whole text into `out` (left open); false when a write failed.
    bool WriteTo(FILE* out) const;
    // Empties everything; harmless when repeated.
    void Release();
};
