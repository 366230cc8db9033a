// The model sheet drawn from a freshly generated Data folder equals docs/model-sheet.png, the copy
// the README shows. After a change to the models or the renderer, QUORVIK_RECORD_GOLDEN=1 rewrites
// it (look at it before committing).
#include <gtest/gtest.h>

#include "content/check/model_sheet.h"
#include "content/generators.h"
#include "render/tests/render_fixture.h"

using ModelSheetTest = RenderFixture;

TEST_F(ModelSheetTest, EqualsTheReadmeCopy) {
    ASSERT_TRUE(GenerateDataFolder());
    ASSERT_EQ(StartRenderer(kSheetCellWidth, kSheetCellHeight), 0);
    const GoldenPicture sheet = DrawModelSheet();
    ExpectDefaultStates("after the sheet");
    EXPECT_EQ(CurrentCamera, nullptr) << "the sheet's camera outlived it";
    EXPECT_EQ(CompareWithGolden("docs/model-sheet.png", sheet), "");
}
