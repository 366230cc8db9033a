#pragma once
// The record behind a DialogHandle, shared by the common dialog code and its back ends. Dialogs
// live in a fixed table; a handle points at its slot.

#include <cstdint>

#include "platform/dialog/combo_list.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/native_dialog_item.h"

struct NativeDialog {
    bool alive = false;
    uint32_t serial = 0;  // creation order: the newest live dialog has the largest
    DialogProcedure procedure = nullptr;
    uint32_t style = 0;
    int16_t width = 0, height = 0;  // dialog units
    char caption[128] = {};
    int itemCount = 0;
    NativeDialogItem items[kMaxDialogItems];
    int comboCount = 0;
    ComboList combos[kMaxDialogCombos];
};

// The slot of a live dialog, or -1 (nullptr, a stale handle, or a pointer outside the table).
int DialogSlotOf(DialogHandle dialog);

// The dialog in a slot (live or not).
NativeDialog& DialogInSlot(int slot);
inline DialogHandle HandleOfDialogSlot(int slot) { return &DialogInSlot(slot); }

// The list of a combo-box control of a record.
inline ComboList& ComboOf(NativeDialog& dialog, int item) { return dialog.combos[dialog.items[item].combo]; }
