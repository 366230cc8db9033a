#pragma once
// The dialog layer: dialogs made from a template, their combo-box messages, message boxes and the
// message loop of a program whose only window is a dialog. One thread; one queue per program.
//
// Back ends, chosen at link time: quorvik_dialog_gtk (GTK 3 windows, started on first use) and
// quorvik_dialog_headless (no display; a test plays the user through HeadlessDialog,
// platform/dialog/headless/headless_dialog.h). Both keep the lists' contents and selections in
// the common code, so every message below answers the same on either side.
//
// A user's change of a list's selection reaches the dialog procedure as kMsgCommand with the
// list's id in the low word and kCbnSelChange in the high word; a pressed button as kMsgCommand
// with its id and kBnClicked; the close box (and Escape) as kMsgClose. Changes the program makes
// itself through the messages below never notify.

#include <cstdint>

#include "platform/dialog/dialog_handle.h"
#include "platform/dialog/dialog_message.h"
#include "platform/dialog/dialog_template.h"
#include "platform/window/window.h"

// Handles one message for a dialog; returns non-zero when it handled it. Runs on the program's
// one thread, inside DispatchDialogMessage.
using DialogProcedure = MessageResult (*)(DialogHandle dialog, uint32_t message, MessageWord wParam,
                                          MessageLong lParam);

// Combo-box messages (platform values), sent with SendDialogItemMessage.
constexpr uint32_t kCbAddString = 0x0143;     // lParam: text; appends it; returns its index
constexpr uint32_t kCbGetCount = 0x0146;      // returns the number of items
constexpr uint32_t kCbGetCurSel = 0x0147;     // returns the selected index, or kCbErr for none
constexpr uint32_t kCbGetLbText = 0x0148;     // wParam: index; lParam: a kComboItemTextSize buffer; returns the length
constexpr uint32_t kCbGetLbTextLen = 0x0149;  // wParam: index; returns the length
constexpr uint32_t kCbResetContent = 0x014B;  // empties the list; returns 0
constexpr uint32_t kCbSelectString = 0x014D;  // wParam: start index; lParam: text; returns the index
constexpr uint32_t kCbSetCurSel = 0x014E;     // wParam: index (-1: none); returns it

constexpr MessageResult kCbErr = -1;
constexpr MessageResult kCbErrSpace = -2;  // the list is full

// Notifications, in the high word of a kMsgCommand's wParam.
constexpr uint16_t kBnClicked = 0;
constexpr uint16_t kCbnSelChange = 1;

// Capacities: live dialogs, controls per dialog, lists per dialog, items per list, and the bytes
// of an item's text with its terminating zero (longer texts are cut at a character boundary).
constexpr int kMaxDialogs = 2;
constexpr int kMaxDialogItems = 24;
constexpr int kMaxDialogCombos = 6;
constexpr int kMaxComboItems = 256;
constexpr int kComboItemTextSize = 64;

// Messages the queue holds; what a user does while it is full is dropped.
constexpr int kDialogQueueCapacity = 64;

// Opens the display the dialogs appear on; true when it is (or already was) open. False, silently,
// when there is no display: the caller says so in its own words.
bool StartDialogSystem();

// A modeless dialog from a template (`owner` is recorded only). Shown at once when the template's
// style has kWindowStyleVisible. Returns nullptr, with the reason on stderr, without a display,
// without a procedure, when the template holds more controls or lists than the capacities above,
// or when kMaxDialogs are live.
DialogHandle CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, DialogHandle owner,
                                      DialogProcedure procedure);

// Destroys a dialog and drops its waiting messages; false for a dialog that is not live.
bool DestroyDialog(DialogHandle dialog);

bool IsDialog(DialogHandle dialog);

// Sends a combo-box message to the control `itemId` of `dialog` and returns its answer. Selecting
// by text (kCbSelectString) takes the first item, searching from the item after `wParam` (-1:
// from the top) and wrapping round, whose text begins with the given text, ignoring the case of
// ASCII letters; when none does, the selection stays as it was. kCbErr for a dialog or control
// that does not exist or is no combo box, an unknown message, a null text or an index out of range.
MessageResult SendDialogItemMessage(DialogHandle dialog, int32_t itemId, uint32_t message, MessageWord wParam,
                                    MessageLong lParam);

// Takes the next message, waiting for one. Returns 1; 0 for kMsgQuit (wParam: the exit code),
// which comes once nothing else waits; -1 when no message can ever come: no dialog is live, or the
// headless twin's script is used up.
int GetDialogMessage(DialogMessage* message);

// Runs the procedure of the message's dialog and returns its result; 0 for kMsgQuit or a dialog
// that is gone.
MessageResult DispatchDialogMessage(const DialogMessage* message);

// Ends the message loop: GetDialogMessage returns 0 with `exitCode` once nothing else waits.
void PostDialogQuit(int exitCode);

// A modal message box with an OK button, owned by `owner` (or by nothing). Its caption and text
// are also written to stderr as "caption: text". Returns kMessageBoxResultOk when dismissed.
int ShowDialogMessageBox(DialogHandle owner, const char* text, const char* caption, uint32_t type);

// Destroys every dialog, empties the queue and forgets a posted quit. Harmless when nothing was
// started or it was already released.
void ReleaseDialogSystem();
