#pragma once
// For tests of the GTK back end: the GTK widgets behind a dialog and its controls (nullptr when
// there is none). Acting on them is acting as the user.

#include <gtk/gtk.h>

#include <cstdint>

#include "platform/dialog/dialog_handle.h"

GtkWidget* GtkDialogWindow(DialogHandle dialog);
GtkWidget* GtkDialogControl(DialogHandle dialog, int32_t itemId);
