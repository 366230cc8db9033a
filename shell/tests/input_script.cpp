/*
 * Sends input events to the headless window system and converts them to and from text. Recording
 * and playback go through one switch, so an event pushed live makes the same call when it is
 * replayed. FromText fills the list and sets the cursor back to the start; Play then only moves
 * that cursor forward. Writing and reading share one word table and one argument count, which
 * keeps the two formats in step.
 */
#include "shell/tests/input_script.h"

#include <cstdio>
#include <sstream>

#include "platform/window/headless/headless_events.h"

namespace {
// Indexed by InputKind's value, so the order must match the enum: focus is at index 4, as
// InputKind::Focus is. A new kind needs its word at the same place.
const char* const kNames[] = {"move",  "button", "key", "char",      "focus",  "close",
                              "keydown", "keyup", "pad", "padbutton", "padaxis"};
constexpr int kKinds = sizeof kNames / sizeof kNames[0];

void Deliver(const InputEvent& e) {
    switch (e.kind) {
        case InputKind::Move: HeadlessEvents::PushMouseMove(e.a, e.b); break;
        case InputKind::Button: HeadlessEvents::PushMouseButton(e.a, e.b != 0); break;
        case InputKind::Key: HeadlessEvents::PushKey(static_cast<uint32_t>(e.a), static_cast<uint32_t>(e.b)); break;
        case InputKind::Char: {
            // The byte gets a zero after it to make a terminated string of one character.
            const char text[2] = {static_cast<char>(e.a), 0};
            HeadlessEvents::PushText(text);
            break;
        }
        case InputKind::Focus: HeadlessEvents::PushFocus(static_cast<uint32_t>(e.a)); break;
        case InputKind::Close: HeadlessEvents::PushClose(); break;
        case InputKind::KeyDown: HeadlessEvents::PushKeyDown(static_cast<uint32_t>(e.a)); break;
        case InputKind::KeyUp: HeadlessEvents::PushKeyUp(static_cast<uint32_t>(e.a)); break;
        case InputKind::Pad: HeadlessEvents::PushPadPlugged(e.a != 0); break;
        case InputKind::PadButton: HeadlessEvents::PushPadButton(e.a, e.b != 0); break;
        case InputKind::PadAxis: HeadlessEvents::PushPadAxis(e.a, e.b); break;
    }
}

int Arguments(InputKind kind) {
    switch (kind) {
        case InputKind::Move: case InputKind::Button: case InputKind::Key: case InputKind::PadButton:
        case InputKind::PadAxis: return 2;
        case InputKind::Char: case InputKind::Focus: case InputKind::KeyDown: case InputKind::KeyUp:
        case InputKind::Pad: return 1;
        case InputKind::Close: return 0;
    }
    return 0;
}
}  // namespace

// The cursor next_ stays where it is, so Play on this same script would deliver the event again on
// reaching its frame.
void InputScript::Push(const InputEvent& event) {
    events.push_back(event);
    Deliver(event);
}

void InputScript::Play(int frame) {
    while (next_ < events.size() && events[next_].frame < frame) ++next_;  // frames skipped
    while (next_ < events.size() && events[next_].frame == frame) Deliver(events[next_++]);
}

int InputScript::LastFrame() const { return events.empty() ? 0 : events.back().frame; }

std::string InputScript::ToText() const {
    std::string text;
    // The longest line fits: 11 characters for each of three numbers, 9 for padbutton, three
    // spaces and the line end make 46.
    char line[96];
    for (const InputEvent& e : events) {
        const int n = Arguments(e.kind);
        if (n == 2) std::snprintf(line, sizeof line, "%d %s %d %d\n", e.frame, kNames[int(e.kind)], e.a, e.b);
        else if (n == 1) std::snprintf(line, sizeof line, "%d %s %d\n", e.frame, kNames[int(e.kind)], e.a);
        else std::snprintf(line, sizeof line, "%d %s\n", e.frame, kNames[int(e.kind)]);
        text += line;
    }
    return text;
}

bool InputScript::FromText(const std::string& text, std::string* error) {
    events.clear();
    next_ = 0;
    std::istringstream in(text);
    std::string line;
    // Counts comments and empty lines too, so the number in an error matches the line in the file.
    int number = 0;
    int lastFrame = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        InputEvent e;
        std::string name;
        // Extraction fails on a word or on a number too big for int. After frame 3, another 3
        // passes and 2 is refused.
        bool ok = static_cast<bool>(words >> e.frame >> name) && e.frame >= lastFrame && e.frame > 0;
        int kind = -1;
        for (int k = 0; ok && k < kKinds; ++k) {
            if (name == kNames[k]) kind = k;
        }
        ok = ok && kind >= 0;
        if (ok) {
            e.kind = static_cast<InputKind>(kind);
            const int n = Arguments(e.kind);
            if (n >= 1) ok = static_cast<bool>(words >> e.a);
            if (ok && n >= 2) ok = static_cast<bool>(words >> e.b);
            // Extraction skips white space, so the carriage return of a Windows line end passes,
            // while the 0 in "1 close 0" is caught.
            std::string rest;
            ok = ok && !(words >> rest);
        }
        if (!ok) {
            if (error) *error = "line " + std::to_string(number) + ": " + line;
            events.clear();
            return false;
        }
        lastFrame = e.frame;
        events.push_back(e);
    }
    return true;
}

bool InputScript::Save(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const std::string text = ToText();
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Closing comes first in the expression so that the file is closed even after a short write;
    // buffered bytes may fail only here.
    return std::fclose(f) == 0 && written;
}

// A file that cannot be opened leaves the present events alone, unlike a text that is refused,
// which clears them.
bool InputScript::Load(const std::string& path, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return FromText(text, error);
}
