#pragma once
// The setup tool's dialog: four drop-down lists (graphics card, acceleration, screen mode,
// resolution) filled from the enumerated drivers, opened with the saved choice of
// "Data/Setup.vlf" or the defaults, and "Okay", which checks the choice and saves it, or "Cancel"
// and the close box, which leave the file alone.

#include "platform/dialog/dialog.h"

// Control ids of the dialog.
constexpr int kResolutionList = 1012;
constexpr int kGraphicsCardList = 1013;
constexpr int kScreenModeList = 1014;
constexpr int kAccelerationList = 1015;
constexpr int kOkayButton = 1017;
constexpr int kCancelButton = 1018;

// The tool's exit statuses: a script runs the game only after kSetupSaved.
constexpr int kSetupSaved = 0;
constexpr int kSetupCancelled = 1;
constexpr int kSetupCannotRun = 2;

struct SetupDialog {
    DialogHandle dialog = nullptr;

    // Opens the display, enumerates the drivers (EnumerateDrivers) and shows the dialog. False,
    // having said why in one line on stderr, when there is no display or no dialog can be made.
    bool Open();
    // Shows the dialog for the drivers enumerated already, with the choice saved in
    // "Data/Setup.vlf" preselected, or the defaults when there is no saved choice. False when the
    // dialog cannot be made.
    bool Show();
    // The message loop, until "Okay" has saved (kSetupSaved) or the user cancelled or closed the
    // dialog (kSetupCancelled).
    int Run();
    // Destroys the dialog and closes the display; harmless when repeated.
    void Release();
};

// The dialog's procedure: list changes refill the lists below them, "Okay" saves, "Cancel" and
// the close box end the tool.
MessageResult SetupDialogProcedure(DialogHandle dialog, uint32_t message, MessageWord wParam, MessageLong lParam);
