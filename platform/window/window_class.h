#pragma once
// A window class: the name windows are created under and the procedure that handles their
// messages. Registered once with RegisterWindowClass (window.h).

#include <cstdint>

#include "platform/window/window_message.h"

// The program's instance. The window system records it and compares it; nothing else.
struct ProgramInstance;
using InstanceHandle = ProgramInstance*;

// Handles one message for one window; runs on the program's one thread, between frames or inside
// a window call (DestroyAppWindow sends kMsgDestroy through it).
using WindowProcedure = MessageResult (*)(WindowHandle window, uint32_t message, MessageWord wParam,
                                          MessageLong lParam);

// Stock pictures a class may name; the window system records them (the game draws its own).
constexpr uint32_t kStockIconApplication = 32512;
constexpr uint32_t kStockCursorArrow = 32512;

struct WindowClass {
    uint32_t style = 0;                  // recorded only
    WindowProcedure procedure = nullptr;  // required
    InstanceHandle instance = nullptr;
    uint32_t icon = 0;                   // kStockIconApplication or 0
    uint32_t smallIcon = 0;
    uint32_t cursor = 0;                 // kStockCursorArrow or 0
    uint32_t background = 0;             // 0x00RRGGBB; recorded only (the renderer fills the client area)
    const char* className = nullptr;     // required; up to 63 bytes are significant
};
