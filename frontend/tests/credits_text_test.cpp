// The credits text keeps its shape (six sections in order, indented names, single line feeds) and
// fits the CreditsText box on every screen the setup tool offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/credits_text.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

// The credits font's cell on a screen `width` pixels wide: 32 pixels at scale 0.65, grown with
// the screen from the 640-pixel reference.
float CellSide(int width) { return 32.0f * 0.65f * (static_cast<float>(width) / 640.0f); }

}  // namespace

TEST(CreditsTextTest, SixSectionsInOrderWithIndentedNames) {
    const std::string text = kCreditsText;
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n') << "no line feed after the last line";
    EXPECT_EQ(text.find('\r'), std::string::npos) << "line feeds only";
    const char* const kHeadings[] = {"Game Design", "Programming", "Art", "Voice-Over", "Sound Effects", "Fonts"};
    const std::vector<std::string> lines = Lines(text);
    size_t at = 0;
    for (size_t section = 0; section < std::size(kHeadings); ++section) {
        SCOPED_TRACE(kHeadings[section]);
        if (section > 0) {
            ASSERT_LT(at, lines.size());
            EXPECT_EQ(lines[at++], "") << "one empty line between sections";
        }
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at++], kHeadings[section]);
        int names = 0;
        for (; at < lines.size() && !lines[at].empty(); ++at, ++names) {
            const std::string& line = lines[at];
            EXPECT_EQ(line.compare(0, 2, "  "), 0) << '"' << line << "\" is not indented by two blanks";
            EXPECT_GT(line.size(), 2u);
            if (line.size() > 2) {
                EXPECT_NE(line[2], ' ') << '"' << line << "\" is indented further";
            }
            EXPECT_NE(line.back(), ' ') << '"' << line << "\" ends in a blank";
        }
        EXPECT_GE(names, 1) << "a section without a name";
    }
    EXPECT_EQ(at, lines.size()) << "text after the last section";
}

TEST(CreditsTextTest, FitsItsBoxAndStaysOnScreen) {
    const std::string text = kCreditsText;
    EXPECT_LE(text.size(), static_cast<size_t>(kCreditsColumns * kCreditsRows)) << "the box would cut it off";
    const std::vector<std::string> lines = Lines(text);
    EXPECT_LE(lines.size(), static_cast<size_t>(kCreditsLines));
    size_t longest = 0;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), static_cast<size_t>(kCreditsColumns)) << '"' << line << '"';
        longest = std::max(longest, line.size());
        // Characters without a glyph (control characters, '!', codes past '~') draw as blanks.
        for (char c : line) {
            const int code = static_cast<unsigned char>(c);
            EXPECT_TRUE(code == ' ' || (code >= 34 && code <= 126)) << '"' << line << "\" holds code " << code;
        }
    }
    // The box is centred for 16 cells across and kCreditsLines cells down; every 4:3 mode the
    // setup tool offers (height = width / 4 * 3) keeps the whole text on the screen.
    for (int width = 320; width <= 2560; width += 8) {
        const int height = width / 4 * 3;
        const float cell = CellSide(width);
        const int x = static_cast<int>((static_cast<float>(width) - 16.0f * cell) / 2.0f);
        const int y = static_cast<int>((static_cast<float>(height) - kCreditsLines * cell) / 2.0f);
        // The first screen that fails is enough.
        ASSERT_GE(x, 0) << width;
        ASSERT_GE(y, 0) << width;
        ASSERT_LE(static_cast<float>(x) + static_cast<float>(longest) * cell, static_cast<float>(width)) << width;
        ASSERT_LE(static_cast<float>(y) + static_cast<float>(lines.size()) * cell, static_cast<float>(height))
            << width;
    }
}
