#pragma once
// A dialog described as data, as a resource template describes it: the frame, its caption and font,
// and the controls in creation order (which is also the order the keyboard moves through them).

#include <cstdint>

#include "platform/dialog/dialog_item_template.h"

// Dialog styles (platform values), beside the window styles of platform/window/window.h.
constexpr uint32_t kDialogStyleModalFrame = 0x0080;     // a fixed-size dialog frame
constexpr uint32_t kDialogStyleSetForeground = 0x0200;  // raised above other programs when shown
constexpr uint32_t kDialogStyleCenter = 0x0800;         // centred on the desktop

struct DialogTemplate {
    uint32_t style = 0;  // kWindowStyleVisible shows it at once; kWindowStyleSysMenu gives a close box
    int16_t width = 0, height = 0;  // dialog units
    const char* caption = "";
    // The font the template was laid out with. The desktop's own font stands in for it: dialog
    // units are measured on the desktop font, so the layout keeps its proportions.
    const char* fontName = "";
    int pointSize = 8;
    const DialogItemTemplate* items = nullptr;
    int itemCount = 0;
};
