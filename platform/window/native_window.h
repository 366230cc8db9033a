#pragma once
// The record behind a WindowHandle, shared by the common window code and its back ends. Windows
// live in a fixed table; a handle points at its slot.

#include <cstdint>

#include "platform/window/window_class.h"
#include "platform/window/window_rect.h"

constexpr int kMaxWindows = 8;

struct NativeWindow {
    bool alive = false;
    bool destroying = false;  // inside DestroyAppWindow: a second destroy is refused
    bool visible = false;
    int classSlot = -1;
    WindowProcedure procedure = nullptr;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    WindowRect client;  // the client area in desktop coordinates, kept by the back end
    bool fullScreen = false;     // covering its display's desktop (SetAppWindowFullScreen)
    WindowRect windowedClient;   // the client area to give back when full screen ends
    char title[128] = {};
};

// The slot of a live window, or -1 (nullptr, a stale handle, or a pointer outside the table).
int WindowSlotOf(WindowHandle window);

// The window in a slot (live or not).
NativeWindow& WindowInSlot(int slot);
inline WindowHandle HandleOfSlot(int slot) {
    return reinterpret_cast<WindowHandle>(&WindowInSlot(slot));
}
