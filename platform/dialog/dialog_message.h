#pragma once
// One message of the dialog layer's queue: what a user did in a dialog (kMsgCommand from a control,
// kMsgClose from the close box) or the end of the message loop (kMsgQuit). The numbers and the
// parameter packing are the window system's (platform/window/window_message.h).

#include <cstdint>

#include "platform/dialog/dialog_handle.h"
#include "platform/window/window_message.h"

struct DialogMessage {
    DialogHandle dialog = nullptr;  // nullptr for kMsgQuit
    uint32_t message = 0;
    MessageWord wParam = 0;  // kMsgCommand: control id (low word), notification (high word)
    MessageLong lParam = 0;
};
