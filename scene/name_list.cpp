/*
 * Packs names into one character block with an offset for each, so "ab" and "cde" take 7
 * characters and start at 0 and 3. Assign and Read both empty the list, measure the names,
 * allocate, and then copy. The count is set last, so a list that failed part way still reads as
 * empty.
 */
#include "scene/name_list.h"

#include <cstring>

#include "scene/scene_text_reader.h"

const char* NameList::Name(uint32_t index) const {
    if (index >= count || !text) return "";
    return text.get() + offsets[index];
}

bool NameList::Assign(const char* const* names, uint32_t nameCount) {
    // Frees the old text first, so the names passed in must not point into this list.
    Release();
    if (nameCount == 0) return true;
    size_t total = 0;
    for (uint32_t i = 0; i < nameCount; ++i) {
        const size_t length = std::strlen(names[i]);
        // Read splits names at whitespace, so a name holding a space would come back as two.
        if (length == 0 || length > kMaxName || std::strpbrk(names[i], " \t\r\n\v\f")) return false;
        total += length + 1;
    }
    text = MakeOwnedArray<char>(total);
    offsets = MakeOwnedArray<uint32_t>(nameCount);
    if (!text || !offsets) {
        Release();
        return false;
    }
    uint32_t at = 0;
    for (uint32_t i = 0; i < nameCount; ++i) {
        offsets[i] = at;
        const size_t length = std::strlen(names[i]);
        std::memcpy(text.get() + at, names[i], length + 1);
        at += static_cast<uint32_t>(length + 1);
    }
    count = nameCount;
    return true;
}

bool NameList::Read(SceneTextReader& reader, uint32_t nameCount) {
    Release();
    if (nameCount == 0) return true;
    // Each name is at least one character and a separator.
    if (!reader.CanHold(nameCount, 2)) return false;
    // First pass on a copy measures the words, so the block is allocated once at its size.
    SceneTextReader probe = reader;
    size_t total = 0;
    for (uint32_t i = 0; i < nameCount; ++i) {
        char word[kMaxName + 1];
        if (!probe.Word(word, sizeof word)) {
            reader = probe;  // carries the failure
            return false;
        }
        total += std::strlen(word) + 1;
    }
    text = MakeOwnedArray<char>(total);
    offsets = MakeOwnedArray<uint32_t>(nameCount);
    if (!text || !offsets) {
        Release();
        reader.Fail();
        return false;
    }
    uint32_t at = 0;
    for (uint32_t i = 0; i < nameCount; ++i) {
        offsets[i] = at;
        // This reader still stands before the first word, so it meets the words just measured, and
        // the space left has room for each with its terminator.
        reader.Word(text.get() + at, total - at);
        at += static_cast<uint32_t>(std::strlen(text.get() + at) + 1);
    }
    count = nameCount;
    return true;
}

void NameList::Release() {
    text.reset();
    offsets.reset();
    count = 0;
}
