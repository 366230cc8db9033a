#pragma once
// Reads the scene-file text from a caller-owned, NUL-terminated buffer, element by element, with
// the rules of a formatted-input reader: words and numbers skip whitespace before them; a brace
// or comma in the layout must be the very next character and is otherwise left in place; a
// number that is not there leaves the position unchanged and reads as 0.
//
// It never reads outside the buffer. Running out of input where a word or number is expected, or
// a word longer than its field, marks the reader failed; the callers then refuse the whole file.

#include <cstddef>
#include <cstdint>

class SceneTextReader {
public:
    SceneTextReader(const char* text, size_t length) : pos_(text), end_(text + length) {}

    void SkipWhitespace();
    // The next word into `out` (capacity includes the NUL). Fails on end of input or when the
    // word does not fit: a word is refused, never cut into the next field.
    bool Word(char* out, size_t capacity);
    // Length of the next word without consuming it; 0 at end of input.
    size_t PeekWordLength();
    int32_t Int();      // "%d": low 32 bits of the number read
    uint32_t UInt();    // "%u"
    float Float();      // "%f"
    // The layout's brace or comma: taken when it is the next character, otherwise left alone.
    void Expect(char c);
    char Char();        // "%c": the very next character, whitespace or not

    size_t Remaining() const { return static_cast<size_t>(end_ - pos_); }
    bool Failed() const { return failed_; }
    void Fail() { failed_ = true; }

    // True when `count` records of at least `minBytes` each can still be in the input; marks the
    // reader failed otherwise, so nothing is allocated for a count the file cannot hold.
    bool CanHold(uint64_t count, size_t minBytes);

private:
    bool Integer(int64_t& value);
    const char* pos_;
    const char* end_;
    bool failed_ = false;
};
