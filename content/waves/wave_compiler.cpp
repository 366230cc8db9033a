/*
 * Turns the wave text into WaveFile records, stopping at the first error. Compile cuts the text
 * into lines and hands them in order to a parser that remembers which wave it is in, how many grid
 * rows it has read and which numbers it has seen. Syntax is checked as lines arrive, while rules
 * that compare values wait until the wave is complete, which is when the next heading or the end
 * of the text is reached. Records are written directly into the caller's array, so after a failure
 * it may hold some of the new waves.
 */
#include "content/waves/wave_compiler.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {
// The values index both kFieldNames and the parser's seen_, so the order must match the names. The
// two speeds come first because the error text for a bad value tells them from the frame counts
// with f <= TopSpeed.
enum Field { BaseSpeed, TopSpeed, FireMin, FireMax, DiverFire, FieldCount };
const char* const kFieldNames[FieldCount] = {"baseSpeed", "topSpeed", "fireMinInterval",
                                             "fireMaxInterval", "diverFireInterval"};

// Cell letter of each kind, index = kind; index 0 ("." ) is the empty cell.
const char kCellLetters[kAlienKinds + 2] = ".SFLXO";

// Strips a carriage return at the end only, so lines ending in CR LF work. The result is a view
// into the same text and copies nothing.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits "name value" at the first run of blanks; false when there is no second word.
bool SplitWord(std::string_view line, std::string_view& first, std::string_view& rest) {
    // For "topSpeed  0.5" the blank is found at 8, `first` is "topSpeed" and Trim removes the
    // remaining blanks before "0.5".
    size_t space = line.find_first_of(" \t");
    if (space == std::string_view::npos) {
        first = line;
        rest = {};
        return false;
    }
    first = line.substr(0, space);
    rest = Trim(line.substr(space));
    return !rest.empty();
}

// Accepts a word only if strtod uses all of it, so "0.2x" is refused. The copy is needed because
// strtod wants a terminated string and a view has no terminator; words of 64 characters or more
// are refused.
bool ParseFloat(std::string_view word, float& out) {
    char buffer[64];
    if (word.empty() || word.size() >= sizeof buffer) return false;
    std::memcpy(buffer, word.data(), word.size());
    buffer[word.size()] = '\0';
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(buffer, &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value)) return false;
    out = static_cast<float>(value);
    // A value such as 1e300 is finite as a double but too large for a float, so the narrowed value
    // is tested again.
    return std::isfinite(out);
}

// Takes digits alone, so signs, points and blanks are refused. Nine digits stay below 4294967295,
// so the sum cannot overflow. Zero is accepted here and left to the checks at the end of the wave;
// `out` is written only on success.
bool ParseCount(std::string_view word, uint32_t& out) {
    if (word.empty() || word.size() > 9) return false;  // up to 999999999 frames
    uint32_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    out = value;
    return true;
}

// Line must be called for each line in order and then Finish once, with no further calls after a
// false. The object keeps references to the caller's waves and error string and the bare source
// pointer, so all three must outlive it.
class Parser {
public:
    Parser(const char* source, WaveFile (&waves)[kWaveCount], std::string& error)
        : source_(source), waves_(waves), error_(error) {}

    bool Line(int lineNumber, std::string_view line) {
        line_ = lineNumber;
        // The comment is cut off before trimming, so the blanks in front of "#" go as well, and a
        // line holding nothing but a comment counts as blank. Blank lines are skipped even inside
        // a grid.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) return true;
        // While a grid is open, lines are taken as rows. After the 11th row the words below apply
        // again, so the numbers of a wave may also follow its grid.
        if (gridRows_ >= 0 && gridRows_ < kWaveRows) {
            // Cells are "." and capitals: a word means the grid ended early.
            for (char c : line)
                if (c >= 'a' && c <= 'z')
                    return Fail("grid has " + std::to_string(gridRows_) + " rows, not " +
                                std::to_string(kWaveRows));
            return GridRow(line);
        }

        std::string_view word, rest;
        const bool hasValue = SplitWord(line, word, rest);
        // Tested before the check on wave_, because the first heading arrives while wave_ is still
        // -1. That check then keeps -1 from being used as an index into waves_.
        if (word == "wave") return StartWave(hasValue, rest);
        if (wave_ < 0) return Fail("expected \"wave 1\" before anything else");
        if (word == "grid") {
            if (hasValue) return Fail("\"grid\" takes no value; its 11 rows follow on their own lines");
            // An unfinished grid never gets this far, so a value of 0 or more means a complete
            // one.
            if (gridRows_ >= 0) return Fail("a second grid");
            gridRows_ = 0;
            return true;
        }
        for (int f = 0; f < FieldCount; ++f) {
            if (word != kFieldNames[f]) continue;
            if (seen_[f]) return Fail(std::string(kFieldNames[f]) + " given twice");
            if (!hasValue) return Fail(std::string(kFieldNames[f]) + " has no value");
            // `rest` is already trimmed, so a blank within it means a second word.
            if (rest.find_first_of(" \t") != std::string_view::npos)
                return Fail(std::string(kFieldNames[f]) + " takes one value");
            seen_[f] = true;
            WaveFile& w = waves_[wave_];
            bool ok = false;
            // Only the form of the value is checked here. Limits and comparisons must wait, as the
            // fields may come in any order.
            switch (f) {
                case BaseSpeed: ok = ParseFloat(rest, w.baseSpeed); break;
                case TopSpeed: ok = ParseFloat(rest, w.topSpeed); break;
                case FireMin: ok = ParseCount(rest, w.fireMinInterval); break;
                case FireMax: ok = ParseCount(rest, w.fireMaxInterval); break;
                case DiverFire: ok = ParseCount(rest, w.diverFireInterval); break;
            }
            if (!ok)
                return Fail(std::string(kFieldNames[f]) + " \"" + std::string(rest) + "\" is not " +
                            (f <= TopSpeed ? "a number" : "a whole number of frames"));
            return true;
        }
        return Fail("unknown line \"" + std::string(line) + "\"");
    }

    bool Finish() {
        // The last wave has no following heading to close it, so it is checked here.
        if (wave_ >= 0 && !EndWave()) return false;
        if (wave_ + 1 != kWaveCount) {
            // Zero tells Fail to leave out the line and the wave, since a wrong count belongs to
            // the whole text. With no heading at all, the count is -1 + 1 = 0.
            line_ = 0;
            return Fail("describes " + std::to_string(wave_ + 1) + " waves; the game plays " +
                        std::to_string(kWaveCount));
        }
        return true;
    }

private:
    bool StartWave(bool hasValue, std::string_view rest) {
        // The previous wave is checked before wave_ moves on, so its errors carry its own number.
        if (wave_ >= 0 && !EndWave()) return false;
        uint32_t number = 0;
        if (!hasValue || !ParseCount(rest, number))
            return Fail("\"wave\" needs its number");
        // wave_ counts from 0 and headings from 1, so the next heading is wave_ + 2: 1 at the
        // start, when wave_ is -1, and 7 after wave 6.
        if (static_cast<int>(number) != wave_ + 2)
            return Fail("\"wave " + std::string(rest) + "\" out of order: expected wave " +
                        std::to_string(wave_ + 2));
        // A heading "wave 50" passes the order check, and this stops it before waves_ is indexed
        // past its end.
        if (wave_ + 1 >= kWaveCount)
            return Fail("more than " + std::to_string(kWaveCount) + " waves");
        ++wave_;
        // Clears whatever the caller's array held, so the record starts from defaults.
        waves_[wave_] = WaveFile{};
        waveLine_ = line_;
        gridRows_ = -1;
        std::memset(seen_, 0, sizeof seen_);
        return true;
    }

    // Line calls this only with gridRows_ from 0 to 10, which keeps the row index in range.
    bool GridRow(std::string_view line) {
        uint32_t* cells = waves_[wave_].cells[gridRows_];
        int column = 0;
        for (char c : line) {
            // Blanks are optional between cells: "SS........" reads the same as the spaced form.
            if (c == ' ' || c == '\t') continue;
            // The position of the letter is the cell value, so "L" gives 3. strchr also finds the
            // terminator, hence the separate test for a zero character.
            const char* letter = std::strchr(kCellLetters, c);
            if (c == '\0' || !letter)
                return Fail(std::string("grid row ") + std::to_string(gridRows_) + ": unknown cell '" +
                            c + "' (use . S F L X O)");
            // Checked before storing, so an eleventh cell is refused instead of being written into
            // the next row.
            if (column == kWaveColumns)
                return Fail("grid row " + std::to_string(gridRows_) + " has more than " +
                            std::to_string(kWaveColumns) + " cells");
            cells[column++] = static_cast<uint32_t>(letter - kCellLetters);
        }
        if (column != kWaveColumns)
            return Fail("grid row " + std::to_string(gridRows_) + " has " + std::to_string(column) +
                        " cells, not " + std::to_string(kWaveColumns));
        // Counts the row only once all ten cells are in.
        ++gridRows_;
        return true;
    }

    // The rules every wave must keep; the line reported is the wave's heading.
    bool EndWave() {
        line_ = waveLine_;
        // Comes before the comparisons, because a field not given still holds 0 and would cause a
        // misleading message about its value.
        for (int f = 0; f < FieldCount; ++f)
            if (!seen_[f]) return Fail(std::string(kFieldNames[f]) + " missing");
        if (gridRows_ < 0) return Fail("grid missing");
        // Reached when the text ends inside a grid; a heading that comes too early is already
        // refused in Line.
        if (gridRows_ < kWaveRows)
            return Fail("grid has " + std::to_string(gridRows_) + " rows, not " + std::to_string(kWaveRows));
        const WaveFile& w = waves_[wave_];
        const int count = w.AlienCount();
        if (count < 1) return Fail("no alien: the wave could never be cleared");
        if (count > kMaxAliensPerWave)
            return Fail(std::to_string(count) + " aliens; at most " + std::to_string(kMaxAliensPerWave));
        if (w.fireMinInterval < 1) return Fail("fireMinInterval must be at least 1");
        if (w.fireMaxInterval <= w.fireMinInterval)
            return Fail("fireMaxInterval (" + std::to_string(w.fireMaxInterval) +
                        ") must be above fireMinInterval (" + std::to_string(w.fireMinInterval) + ")");
        if (w.diverFireInterval < 1) return Fail("diverFireInterval must be at least 1");
        if (!(w.baseSpeed > 0.0f)) return Fail("baseSpeed must be above 0");
        if (w.topSpeed < w.baseSpeed) return Fail("topSpeed must be at least baseSpeed");
        if (w.topSpeed > kMaxMarchSpeed)
            return Fail("topSpeed above " + std::to_string(kMaxMarchSpeed).substr(0, 4));
        // At least one alien exists by now, so failing this means they all stand in rows 4 to 10.
        bool guarded = false;
        for (int r = 0; r <= kLastGuardRow && !guarded; ++r)
            for (uint32_t cell : w.cells[r]) guarded = guarded || cell != 0;
        if (!guarded)
            return Fail("no alien in rows 0 to " + std::to_string(kLastGuardRow) +
                        ": the fly-in would end before the opening fade, and a wave cleared during "
                        "that fade never ends");
        return true;
    }

    // Built by appending piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict, inside the
    // library's string code) about a literal joined to a temporary string with +.
    bool Fail(const std::string& message) {
        // Replaces the old text and returns false, so callers can write return Fail(...). With
        // source "waves.txt", line_ 12 and wave_ 1, the message starts "waves.txt:12: wave 2: ".
        error_ = source_;
        if (line_ > 0) {
            error_ += ':';
            error_ += std::to_string(line_);
        }
        error_ += ": ";
        if (wave_ >= 0 && line_ > 0) {
            error_ += "wave ";
            error_ += std::to_string(wave_ + 1);
            error_ += ": ";
        }
        error_ += message;
        return false;
    }

    const char* source_;
    WaveFile (&waves_)[kWaveCount];
    std::string& error_;
    int line_ = 0;
    int wave_ = -1;       // index of the wave being read
    int waveLine_ = 0;    // line of its heading
    int gridRows_ = -1;   // rows read after "grid"; -1 before it
    bool seen_[FieldCount] = {};
};
}  // namespace

bool WaveCompiler::Compile(const char* text, size_t length, const char* sourceName,
                           WaveFile (&waves)[kWaveCount], std::string& error) {
    // Leaves the string empty on success, whatever it held before.
    error.clear();
    Parser parser(sourceName ? sourceName : "waves", waves, error);
    // A null text is treated as an empty one and so ends in the message about 0 waves.
    if (!text) length = 0;
    std::string_view all(text ? text : "", length);
    if (all.find('\0') != std::string_view::npos) {
        error = std::string(sourceName ? sourceName : "waves") + ": holds a zero byte";
        return false;
    }
    int lineNumber = 0;
    while (!all.empty()) {
        ++lineNumber;
        const size_t end = all.find('\n');
        const std::string_view line = all.substr(0, end);
        if (!parser.Line(lineNumber, line)) return false;
        // The last line needs no newline at its end; without this stop, npos + 1 would wrap to 0
        // and the same line would be read again and again.
        if (end == std::string_view::npos) break;
        all.remove_prefix(end + 1);
    }
    return parser.Finish();
}
