#pragma once
// The installed game's first start: with no display settings saved in the player's folder, the
// game runs the setup tool that lies beside it and starts only when the tool saved a choice, as
// ./play.sh does for a game folder.

// Runs `programFolder`/`toolName` with no arguments (the program itself, never a shell, so no
// folder name is ever read as a command) and waits for it. True when it exited with 0 ("Okay"
// saved the settings); false, after saying why on stderr, otherwise.
bool RunSetupTool(const char* programFolder, const char* toolName);
