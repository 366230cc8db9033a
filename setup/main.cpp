// The setup tool: lists the display drivers, their 3D device types, window or full screen and the
// resolutions in a dialog, and saves the user's choice in Data/Setup.vlf for the game. Exits with
// kSetupSaved when "Okay" saved it, kSetupCancelled when the user left without saving, and
// kSetupCannotRun when no dialog can be shown; the file changes only in the first case.

#include "setup/setup_globals.h"

int main() {
    if (!MainDialog.Open()) {
        MainDialog.Release();
        return kSetupCannotRun;
    }
    const int result = MainDialog.Run();
    MainDialog.Release();
    return result;
}
