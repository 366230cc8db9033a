/*
 * Walks pos_ towards end_ over the text, one element per call, with failed_ as the shared verdict.
 * Running out of input where a value is wanted sets failed_, while a malformed number does not: it
 * reads as 0 and pos_ stays where it was. Nothing here clears failed_, so callers can read a
 * series of values and ask Failed once at the end.
 */
#include "scene/scene_text_reader.h"

#include <charconv>
#include <cstring>

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

void SceneTextReader::SkipWhitespace() {
    while (pos_ < end_ && IsSpace(*pos_)) ++pos_;
}

size_t SceneTextReader::PeekWordLength() {
    SkipWhitespace();
    const char* p = pos_;
    while (p < end_ && !IsSpace(*p)) ++p;
    return static_cast<size_t>(p - pos_);
}

bool SceneTextReader::Word(char* out, size_t capacity) {
    const size_t length = PeekWordLength();
    // The NUL needs a place too: a 9-byte field takes 8 characters, while a word of 9 is refused
    // with pos_ still at its start.
    if (length == 0 || length + 1 > capacity) {
        failed_ = true;
        if (capacity) out[0] = '\0';
        return false;
    }
    std::memcpy(out, pos_, length);
    out[length] = '\0';
    pos_ += length;
    return true;
}

bool SceneTextReader::Integer(int64_t& value) {
    SkipWhitespace();
    if (pos_ == end_) {
        failed_ = true;
        return false;
    }
    const char* p = pos_;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // A sign without digits ends here before pos_ is moved, so "-x" stays unread, sign included.
    if (p == end_ || !IsDigit(*p)) return false;
    uint64_t magnitude = 0;
    while (p < end_ && IsDigit(*p)) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(*p - '0');  // wraps: low bits count
        ++p;
    }
    pos_ = p;
    value = static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
    return true;
}

int32_t SceneTextReader::Int() {
    int64_t value = 0;
    if (!Integer(value)) return 0;
    // The low 32 bits are reinterpreted as signed: 4294967295 comes out as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

uint32_t SceneTextReader::UInt() {
    int64_t value = 0;
    if (!Integer(value)) return 0;
    return static_cast<uint32_t>(value);
}

float SceneTextReader::Float() {
    SkipWhitespace();
    if (pos_ == end_) {
        failed_ = true;
        return 0.0f;
    }
    const char* p = pos_;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // from_chars takes no sign of its own and no leading '+'.
    if (p == end_ || *p == '+' || *p == '-') return 0.0f;
    float value = 0.0f;
    const auto result = std::from_chars(p, end_, value, std::chars_format::general);
    if (result.ptr == p) return 0.0f;
    pos_ = result.ptr;
    // The text is consumed all the same: "1e99" reads as 0 and the next call starts after it.
    if (result.ec == std::errc::result_out_of_range) value = 0.0f;
    return negative ? -value : value;
}

void SceneTextReader::Expect(char c) {
    if (pos_ < end_ && *pos_ == c) ++pos_;
}

char SceneTextReader::Char() {
    if (pos_ == end_) {
        failed_ = true;
        return '\0';
    }
    return *pos_++;
}

bool SceneTextReader::CanHold(uint64_t count, size_t minBytes) {
    // Dividing avoids the overflow that count * minBytes could have: with 49 bytes left and 5 a
    // record, 49 / 5 = 9, so a count of 10 is refused.
    if (count > Remaining() / (minBytes ? minBytes : 1)) {
        failed_ = true;
        return false;
    }
    return true;
}
