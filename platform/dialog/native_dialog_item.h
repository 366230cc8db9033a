#pragma once
// One control of a live dialog, as its template gave it.

#include <cstdint>

#include "platform/dialog/dialog_item_template.h"

struct NativeDialogItem {
    DialogItemKind kind = DialogItemKind::Static;
    int32_t id = kDialogStaticId;
    uint32_t style = 0;
    int16_t x = 0, y = 0, width = 0, height = 0;  // dialog units
    char text[128] = {};
    int combo = -1;  // for a combo box: its list in the dialog's record
};
