#pragma once
// The items of one drop-down list and its selection, kept by the common dialog code so that both
// back ends answer the combo-box messages alike.

#include "platform/dialog/dialog.h"

struct ComboList {
    int count = 0;
    int selected = -1;  // -1: none
    char texts[kMaxComboItems][kComboItemTextSize] = {};
};
