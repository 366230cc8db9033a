#pragma once
// The model sheet: every model of the Data folder as the game's renderer draws it, one cell each
// in a grid, seen from above and behind as the play camera sees the field, lit by the scene light
// the way the play frame lights it, with the model's file name written under it in the game's
// font. The README shows it; a test keeps the copy there equal to what the renderer draws now.

#include "tests/support/golden_image.h"

inline constexpr int kSheetCellWidth = 256;   // one frame of the renderer per cell
inline constexpr int kSheetCellHeight = 192;
inline constexpr int kSheetColumns = 5;
inline constexpr int kSheetRows = 4;

// Draws the sheet from the Data folder below the working folder. Needs the renderer made for a
// kSheetCellWidth x kSheetCellHeight window and the scene services set up; draws one frame per
// cell and puts every state and the current camera back. Creates the scene light (one more device
// light index) and leaves it off. A model that cannot be loaded leaves its cell empty.
GoldenPicture DrawModelSheet();
