// The difficulty curve in the README is the picture the build draws from difficulty.txt, and the
// README's per-wave table, its list of waves ended by a warp and its final score are the figures
// of difficulty.txt.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/golden_image.h"

namespace {
constexpr int kWaves = 49;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The numbers of `text` in order; a comma between digits separates thousands ("1,511" is 1511).
std::vector<long> Numbers(const std::string& text) {
    std::vector<long> numbers;
    long value = -1;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        const bool digitNext = i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9';
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
        } else if (c == ',' && value >= 0 && digitNext) {
            continue;
        } else if (value >= 0) {
            numbers.push_back(value);
            value = -1;
        }
    }
    return numbers;
}

struct Figures {
    std::map<long, std::pair<long, long>> waves;   // wave -> frames, ships lost
    std::set<long> warped;
    long score = -1;
};

Figures FromDifficultyFile(const std::string& text) {
    Figures f;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("warped", 0) == 0) {
            for (long w : Numbers(line)) f.warped.insert(w);
        } else if (line.rfind("score ", 0) == 0) {
            f.score = std::stol(line.substr(6));
        } else if (!line.empty() && line[0] != '#') {
            std::istringstream words(line);
            long wave, frames, lost;
            if (words >> wave >> frames >> lost) f.waves[wave] = {frames, lost};
        }
    }
    return f;
}

// The README's per-wave table (three waves a row), its list of waves ended by a warp and its
// final score.
Figures FromReadme(const std::string& readme) {
    Figures f;
    const size_t warp = readme.find("(waves ", readme.find("a warp capsule ended"));
    if (warp != std::string::npos) {
        const size_t end = readme.find(')', warp);
        for (long w : Numbers(readme.substr(warp, end - warp))) f.warped.insert(w);
    }
    const size_t score = readme.find("Final score ");
    if (score != std::string::npos) {
        const std::vector<long> n = Numbers(readme.substr(score, readme.find('.', score) - score));
        if (!n.empty()) f.score = n[0];
    }
    size_t at = readme.find("| Wave | Frames | Ships lost |");
    if (at == std::string::npos) return f;
    at = readme.find('\n', readme.find('\n', at) + 1) + 1;   // past the header and its rule
    while (at < readme.size() && readme[at] == '|') {
        const size_t end = readme.find('\n', at);
        const std::vector<long> n = Numbers(readme.substr(at, end - at));
        for (size_t i = 0; i + 2 < n.size(); i += 3) f.waves[n[i]] = {n[i + 1], n[i + 2]};
        at = end + 1;
    }
    return f;
}
}  // namespace

TEST(DifficultyChart, TheReadmePictureIsWhatTheBuildDraws) {
    GoldenPicture drawn;
    ASSERT_TRUE(ReadPng(QUORVIK_DIFFICULTY_PNG, drawn)) << "the build draws " << QUORVIK_DIFFICULTY_PNG;
    EXPECT_EQ(CompareWithGolden("docs/difficulty-curve.png", drawn), "");
}

TEST(DifficultyChart, TheReadmeFiguresAreThoseOfDifficultyTxt) {
    const std::string source = QUORVIK_SOURCE_DIR;
    const Figures kept = FromDifficultyFile(ReadText(source + "/tests/acceptance/difficulty.txt"));
    const Figures readme = FromReadme(ReadText(source + "/README.md"));
    ASSERT_EQ(kept.waves.size(), static_cast<size_t>(kWaves));
    ASSERT_GT(kept.score, 0);
    for (const auto& [wave, figures] : kept.waves) {
        ASSERT_TRUE(readme.waves.count(wave)) << "wave " << wave << " is missing from the README's table";
        EXPECT_EQ(readme.waves.at(wave), figures) << "wave " << wave << " (frames, ships lost)";
    }
    EXPECT_EQ(readme.waves.size(), kept.waves.size());
    EXPECT_EQ(readme.warped, kept.warped) << "the waves ended by a warp";
    EXPECT_EQ(readme.score, kept.score);
}
