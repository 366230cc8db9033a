#pragma once
// A test in a temporary game folder holding the generated Data folder and a setup record for a
// 640 x 480 window with the software device, ready for RunGame (game_driver.h).

#include <gtest/gtest.h>

#include "shell/tests/game_driver.h"
#include "tests/support/temp_game_folder.h"

class GameFolderTest : public TempGameFolder {
protected:
    void SetUp() override {
        TempGameFolder::SetUp();
        ASSERT_TRUE(PrepareGameData(QUORVIK_GAME_DATA)) << "the generated Data folder is missing: " << QUORVIK_GAME_DATA;
        ASSERT_TRUE(WriteGameSetup(1, 640, 480));
    }
};
