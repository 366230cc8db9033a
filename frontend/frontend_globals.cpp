/*
 * Defines the front end's shared state with its starting values: first splash picture, no pending
 * action, no open name entry, menu music due.
 */
#include "frontend/frontend_globals.h"

uint8_t FrontEndScreen = FirstLogo;
int8_t PendingMenuAction = -1;
int8_t NameEntrySlot = -1;
uint8_t MenuMusicDue = 1;
uint8_t LogoFrameCount = 0;
float MenuPointerTravel = 0.0f;
uint8_t MenuTookInput = 0;
uint8_t MenuButtonHeldOver = 0;

BitmapFont CreditsFont, MenuFont, TableFont;
Menu GlobalMenu;
HighScoreTable GlobalHighScoreTable;
TextBox ScoreText, MessageText, NameEntryText, CreditsText, VictoryText;
CharacterMap GlobalCharacterMap;
