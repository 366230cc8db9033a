// The quorvik program: the game, started from its game folder (where "Data" lies), or installed,
// with its content beside it in ../share/quorvik and the player's files in the user's data folder.
#include <sys/stat.h>

#include <csignal>
#include <cstdio>

#include "frontend/high_score_table.h"
#include "platform/files/installed_layout.h"
#include "scene/setup_file.h"
#include "shell/game_main.h"
#include "shell/setup_tool_launch.h"

namespace {
void OnInterrupt(int) { InterruptRequested = 1; }

// The program's instance: the window system only records and compares it.
int gInstanceAnchor;

// Points the data paths at an installed game's folders and prepares the player's folder: the
// shipped high-score table copied there at the first run, and the setup tool run first when no
// display settings are saved there. False when the game must not start.
bool PrepareInstalledGame() {
    InstalledLayout layout;
    switch (layout.FindForThisProgram()) {
        case LayoutKind::GameFolder:
            return true;
        case LayoutKind::NoPlayerFolder:
            std::fprintf(stderr, "No folder for the player's files: set HOME (or XDG_DATA_HOME) and start again.\n");
            return false;
        case LayoutKind::Installed:
            break;
    }
    if (!layout.Apply()) return false;
    // A failed copy was reported; the game still starts, reading the shipped table.
    CopyDataFileToPlayer(kHighScorePath);
    char setup[kMaxDataPath];
    struct stat info;
    if (ResolveDataPath(kSetupFilePath, setup, sizeof setup) && lstat(setup, &info) == 0) return true;
    return RunSetupTool(layout.programFolder, QUORVIK_SETUP_TOOL_NAME);
}
}  // namespace

int main() {
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    if (!PrepareInstalledGame()) return 1;
    return GameMain(reinterpret_cast<InstanceHandle>(&gInstanceAnchor));
}
