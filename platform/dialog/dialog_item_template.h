#pragma once
// One control of a dialog template: its kind, id, style, place and size in dialog units, and text.

#include <cstdint>

enum class DialogItemKind : uint8_t { Static, ComboBox, Button };

// The id of a control that is never addressed (a label).
constexpr int32_t kDialogStaticId = -1;

// Control styles (platform values).
constexpr uint32_t kControlStyleVScroll = 0x00200000;   // a list that scrolls (every drop-down list does)
constexpr uint32_t kControlStyleTabStop = 0x00010000;   // recorded only: every list and button takes focus
constexpr uint32_t kComboStyleDropDownList = 0x0003;    // the only combo box kind: a list to pick from
constexpr uint32_t kButtonStylePushButton = 0x0000;
constexpr uint32_t kButtonStyleDefPushButton = 0x0001;  // the default button: Enter presses it

struct DialogItemTemplate {
    DialogItemKind kind = DialogItemKind::Static;
    int32_t id = kDialogStaticId;
    uint32_t style = 0;
    // Dialog units: a quarter of the dialog font's average character width across, an eighth of
    // its height down. For a combo box the height is that of its open list; the closed box takes
    // the height the desktop gives it.
    int16_t x = 0, y = 0, width = 0, height = 0;
    const char* text = "";
};
