#pragma once
// The front end's globals: the state of the front-end frame, the fonts, the menu, the high-score
// table and the text boxes that start-up makes. Start-up loads and shutdown releases the objects;
// the front-end frame, the window procedure (Escape, typed characters), the high-score table and
// the play frame's hand-back change the state values.

#include <cstdint>

#include "frontend/bitmap_font.h"
#include "frontend/character_map.h"
#include "frontend/high_score_table.h"
#include "frontend/menu.h"
#include "frontend/text_box.h"

enum FrontEndScreenValue : uint8_t { FirstLogo = 0, SecondLogo = 1, MainMenu = 2, Credits = 3, Scores = 4 };

extern uint8_t FrontEndScreen;        // a FrontEndScreenValue; FirstLogo at start
extern int8_t PendingMenuAction;      // -1 none, 0 new game, 3 quit: carried out after its fade-out
extern int8_t NameEntrySlot;          // the table row whose name is typed, -1 for none
extern uint8_t MenuMusicDue;          // 1: the next menu frame that takes input plays the menu music
extern uint8_t LogoFrameCount;        // frames a splash picture has stood with no fade running
extern float MenuPointerTravel;       // vertical mouse movement gathered towards the next menu step
extern uint8_t MenuTookInput;         // 1: the previous front-end frame took menu input
extern uint8_t MenuButtonHeldOver;    // 1: the left button was down when the menu began taking input

extern BitmapFont CreditsFont, MenuFont, TableFont;
extern Menu GlobalMenu;
extern HighScoreTable GlobalHighScoreTable;
extern TextBox ScoreText, MessageText, NameEntryText, CreditsText, VictoryText;
extern CharacterMap GlobalCharacterMap;
