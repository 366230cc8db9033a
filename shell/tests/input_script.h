#pragma once
// A player's input as a list of events at given frames, for RunGame hooks: played back into the
// headless window system, built up while a scripted player (the autopilot) pushes its input, and
// kept as text so recorded games can be replayed later. One event a line:
//     <frame> move <dx> <dy> | button <n> <0|1> | key <virtual key> <modifiers> | char <byte>
//   | focus <activation state> | close | keydown <virtual key> | keyup <virtual key>
//   | pad <0|1> (plugged in) | padbutton <button> <0|1> | padaxis <axis> <value>
// Lines starting with '#' and empty lines are ignored.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class InputKind : uint8_t { Move, Button, Key, Char, Focus, Close, KeyDown, KeyUp, Pad, PadButton, PadAxis };

struct InputEvent {
    int frame = 0;          // delivered before this frame runs (1 for the first)
    InputKind kind = InputKind::Move;
    int32_t a = 0, b = 0;   // dx dy | button down | key modifiers | byte | state | key | plugged | button down | axis value
};

class InputScript {
public:
    std::vector<InputEvent> events;   // in frame order

    // Adds `event` and pushes it into the headless window system now (a recording player).
    void Push(const InputEvent& event);
    // Pushes every event of `frame` (frames must be asked for in increasing order).
    void Play(int frame);
    // The frame of the last event, 0 for none.
    int LastFrame() const;

    std::string ToText() const;
    // Replaces the events with those of `text`. Each line is one event, delivered in the order
    // written: lines of the same frame, even repeated ones, are events of their own. A text with a
    // line that does not read (an unknown event, an argument missing or too many, a word or a
    // number out of range where a number belongs, a frame below 1, a '#' that does not start its
    // line) or whose frame is below the line's before it is refused whole: false, no events, and
    // `error` (when given) holds "line N: " and the line.
    bool FromText(const std::string& text, std::string* error);
    bool Save(const std::string& path) const;
    bool Load(const std::string& path, std::string* error);

private:
    size_t next_ = 0;   // the first event Play has not delivered
};
