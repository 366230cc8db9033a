#pragma once
// The headless dialog layer's script: a test plays the user. Each pushed action waits until the
// program's message loop looks for a message with none waiting; then the next action is done
// (one per look, so the program handles what one action caused before the next comes). An action
// goes to the newest live dialog; one that finds no such dialog, control or item counts as missed
// and does nothing. When the script is used up, GetDialogMessage returns -1: a test never hangs.

#include <cstdint>

constexpr int kHeadlessDialogScriptCapacity = 64;

struct HeadlessDialog {
    // Empties the script, forgets the message boxes and the missed actions, and gives the
    // program a display again.
    static void Reset();
    // false: StartDialogSystem finds no display (as on a machine without one).
    static void SetDisplayAvailable(bool available);

    // The user picks the item of list `itemId` whose text is exactly `text` / at `index`.
    static bool PushPick(int32_t itemId, const char* text);
    static bool PushPickIndex(int32_t itemId, int index);
    // The user presses the button `itemId`.
    static bool PushPress(int32_t itemId);
    // The user closes the dialog with its close box.
    static bool PushClose();

    // Actions pushed and not yet done; actions that missed.
    static int Pending();
    static int Missed();

    // Message boxes shown since the last Reset, and the last one's caption and text ("" before any).
    static int MessageBoxCount();
    static const char* LastMessageBoxCaption();
    static const char* LastMessageBoxText();
    // Whether the dialog's window is on the screen.
    static bool Shown(int slot);
};
