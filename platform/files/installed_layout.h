#pragma once
// Where an installed game keeps its files. The program lies in PREFIX/bin, what it ships in
// PREFIX/share/quorvik (its Data folder, read only: the prefix may belong to another user), and
// the player's files (the display settings, the high-score table) in the user's data folder,
// $XDG_DATA_HOME/quorvik, or ~/.local/share/quorvik when that is unset, empty or relative. A
// program with no share/quorvik/Data beside its bin folder runs from its game folder, the working
// folder, exactly as from the checkout: the choice follows where the program lies, never the
// working folder, so a "data" folder of the user's own can never be taken for the game's.

#include <cstdint>

#include "platform/files/data_path.h"

enum class LayoutKind : uint8_t {
    GameFolder,      // the working folder is the game folder
    Installed,       // the roots below are filled
    NoPlayerFolder,  // installed, but neither $XDG_DATA_HOME, $HOME nor the user database names a home
};

struct InstalledLayout {
    char programFolder[kMaxDataPath] = "";  // where the game's programs lie (PREFIX/bin)
    char contentRoot[kMaxDataPath] = "";    // PREFIX/share/quorvik
    char playerRoot[kMaxDataPath] = "";     // the user's quorvik folder

    // Looks for the layout around the program at `programPath` (an absolute host path) with the
    // given environment values (nullptr when unset).
    LayoutKind Find(const char* programPath, const char* dataHome, const char* home);
    // Find for the running program and its environment.
    LayoutKind FindForThisProgram();
    // Makes the player's folder and its Data folder where missing (folders it creates are the
    // user's alone) and points the data paths at the two roots. False, after saying why on
    // stderr, when a folder cannot be made.
    bool Apply() const;
};
