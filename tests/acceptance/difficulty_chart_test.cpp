// The difficulty curve in the README is the picture the build draws from difficulty.txt.
#include <gtest/gtest.h>

#include "tests/support/golden_image.h"

TEST(DifficultyChart, TheReadmePictureIsWhatTheBuildDraws) {
    GoldenPicture drawn;
    ASSERT_TRUE(ReadPng(QUORVIK_DIFFICULTY_PNG, drawn)) << "the build draws " << QUORVIK_DIFFICULTY_PNG;
    EXPECT_EQ(CompareWithGolden("docs/difficulty-curve.png", drawn), "");
}
