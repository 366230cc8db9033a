#pragma once
// An owned list of names (single words of at most 255 characters), kept in one text block so a
// list costs two allocations however many names it has.

#include <cstdint>

#include "diag/owned.h"

class SceneTextReader;

struct NameList {
    static constexpr uint32_t kMaxName = 255;

    uint32_t count = 0;
    OwnedArray<char> text;         // the names one after another, each NUL-terminated
    OwnedArray<uint32_t> offsets;  // where each name starts in `text`

    // The name at `index` ("" past the end).
    const char* Name(uint32_t index) const;
    // Copies `names`; false (and the list left empty) when a name is empty, holds whitespace,
    // is too long, or memory runs out.
    bool Assign(const char* const* names, uint32_t nameCount);
    // Reads `nameCount` words; false (reader failed) on end of input or a word too long.
    bool Read(SceneTextReader& reader, uint32_t nameCount);
    void Release();
};
