#pragma once
// Between the common dialog code (records, lists, queue, loop) and a back end (GTK or headless).
// Each back end defines every DialogBackEnd* function; the common code defines the rest, which the
// back ends call when the user acts.

#include <cstdint>

// --- Defined by the back end ---

// Opens the display; false when there is none. Called until it succeeds once.
bool DialogBackEndStart();
// Makes the native dialog for a slot whose record is filled in; false, with the reason on
// stderr, when it cannot.
bool DialogBackEndCreate(int slot);
void DialogBackEndDestroy(int slot);
// Mirrors a change the program made to a list; none of these may notify.
void DialogBackEndComboReset(int slot, int item);
void DialogBackEndComboAdd(int slot, int item, const char* text);
void DialogBackEndComboSelect(int slot, int item, int index);  // -1: none
// Waits until the user may have acted; false when nothing can ever happen (the caller gives up).
bool DialogBackEndWait();
// Shows a modal box and returns when it is dismissed (ownerSlot -1: no owner).
void DialogBackEndMessageBox(int ownerSlot, const char* text, const char* caption, uint32_t type);
void DialogBackEndRelease();

// --- Defined by the common code, for the back ends ---

// The user picked item `index` of the list `item` (a control index of the slot's record): the
// selection changes and, when it differs from the one before, kCbnSelChange is queued.
void DialogUserSelected(int slot, int item, int index);
// The user pressed the button `item`: kBnClicked is queued.
void DialogUserPressed(int slot, int item);
// The user asked to close the dialog (close box or Escape): kMsgClose is queued.
void DialogUserClosed(int slot);
