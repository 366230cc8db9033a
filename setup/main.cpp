// The setup tool: lists the display drivers, their 3D device types, window or full screen and the
// resolutions in a dialog, and saves the user's choice in Data/Setup.vlf for the game. Exits with
// kSetupSaved when "Okay" saved it, kSetupCancelled when the user left without saving, and
// kSetupCannotRun when no dialog can be shown; the file changes only in the first case. Installed
// (as quorvik-setup, beside the game), it keeps the file in the player's folder, as the game reads it.

#include <cstdio>

#include "platform/files/installed_layout.h"
#include "setup/setup_globals.h"

int main() {
    InstalledLayout layout;
    switch (layout.FindForThisProgram()) {
        case LayoutKind::GameFolder:
            break;
        case LayoutKind::NoPlayerFolder:
            std::fprintf(stderr, "No folder for the player's files: set HOME (or XDG_DATA_HOME) and start again.\n");
            return kSetupCannotRun;
        case LayoutKind::Installed:
            if (!layout.Apply()) return kSetupCannotRun;
            break;
    }
    if (!MainDialog.Open()) {
        MainDialog.Release();
        return kSetupCannotRun;
    }
    const int result = MainDialog.Run();
    MainDialog.Release();
    return result;
}
