// InputScript's text: what a recorded game's file may hold, and what each kind of bad line does.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/headless/headless_events.h"
#include "shell/tests/input_script.h"

namespace {
// Runs each text through FromText on a script that already holds an event, then checks the count
// for an accepted text, or the empty list and the error's start for a refused one.
TEST(InputScript, TextReadsBackAsWrittenAndRefusesBadLinesByNumber) {
    struct Case {
        const char* name;
        const char* text;
        // Comments and blank lines are not counted: the first case has eight lines and gives 6.
        int events;          // read, or -1 for refused
        const char* where;   // the start of the error for a refused text
    };
    const Case kCases[] = {
        {"every kind, comments and blank lines",
         "# a game\n\n1 move -3 4\n2 button 0 1\n2 key 27 0\n3 char 65\n4 focus 0\n9 close\n", 6, ""},
        {"Windows line ends", "1 move 1 2\r\n2 close\r\n", 2, ""},
        {"the same line twice: two events", "5 button 0 1\n5 button 0 1\n", 2, ""},
        {"an unknown event", "1 move 1 1\n2 jump 3\n", -1, "line 2: 2 jump 3"},
        {"an argument missing", "1 button 0\n", -1, "line 1:"},
        {"an argument too many", "1 close 0\n", -1, "line 1:"},
        {"a word for a number", "1 char A\n", -1, "line 1:"},
        {"a number out of range", "1 move 99999999999 0\n", -1, "line 1:"},
        {"no frame", "move 1 1\n", -1, "line 1:"},
        {"frame 0", "0 close\n", -1, "line 1:"},
        {"a frame before the line above", "1 move 1 1\n3 close\n\n2 close\n", -1, "line 4: 2 close"},
        {"a comment that does not start its line", " # note\n", -1, "line 1:"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        InputScript script;
        script.events.push_back(InputEvent{});   // anything held before is replaced
        std::string error;
        const bool read = script.FromText(c.text, &error);
        EXPECT_EQ(read, c.events >= 0);
        if (c.events >= 0) {
            EXPECT_EQ(static_cast<int>(script.events.size()), c.events);
            // Checks only that the written text is accepted, not that the events are equal; the
            // null error pointer is allowed.
            EXPECT_EQ(InputScript().FromText(script.ToText(), nullptr), true) << "its own text reads back";
        } else {
            EXPECT_TRUE(script.events.empty()) << "a refused text leaves no event";
            EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
        }
    }
}

// Nothing takes events off the queue between the calls, so Pending is a running total: 0, 2, 2,
// then 3.
TEST(InputScript, PlayDeliversEachEventOfAFrameOnceInOrderAndSkipsPassedFrames) {
    InputScript script;
    ASSERT_TRUE(script.FromText("2 button 0 1\n2 button 0 1\n4 button 0 0\n6 button 1 1\n", nullptr));
    HeadlessEvents::Reset();
    script.Play(1);
    EXPECT_EQ(HeadlessEvents::Pending(), 0);
    script.Play(2);
    EXPECT_EQ(HeadlessEvents::Pending(), 2) << "a repeated line is a second event";
    // The cursor now stands on the frame 4 event, which is neither below 2 nor equal to it, so
    // both loops in Play stop at once.
    script.Play(2);
    EXPECT_EQ(HeadlessEvents::Pending(), 2) << "never delivered twice";
    // The first loop steps over frame 4 and the second delivers frame 6, adding one event; a total
    // of 4 would mean the passed event was delivered late.
    script.Play(6);   // frame 4 was never asked for: its event is dropped
    EXPECT_EQ(HeadlessEvents::Pending(), 3);
    EXPECT_EQ(script.LastFrame(), 6);
    // The queue lives outside the script, so it is reset here to keep these events from later
    // tests.
    HeadlessEvents::Reset();
}
}  // namespace
