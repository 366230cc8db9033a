// The SDL2 back end of the window system: one SDL window per window, SDL events turned into the
// window system's messages.

#include <SDL.h>
#include <SDL_syswm.h>
#include <time.h>

#include <cstdio>

#include "platform/window/gamepad_layout.h"
#include "platform/window/native_window.h"
#include "platform/window/sdl/sdl_video.h"
#include "platform/window/sdl/sdl_window_access.h"
#include "platform/window/virtual_key.h"
#include "platform/window/window.h"
#include "platform/window/window_back_end.h"

namespace {
SDL_Window* gSdlWindows[kMaxWindows] = {};
// Each window's X window (0 when not on X); whether another client destroyed it (for good), and
// whether its close is still to be queued. Written by Xlib's error handler, which runs inside an
// Xlib call on this thread.
unsigned long gXWindows[kMaxWindows] = {};
::Display* gXDisplay = nullptr;
bool gXWindowLost[kMaxWindows] = {};
bool gXWindowCloseDue[kMaxWindows] = {};

// While the queue is empty the loop sleeps this long per look: short against a frame (33 ms at
// 30 frames per second), so frames are granted at most this late, yet an idle menu uses a
// small part of a core instead of all of it.
constexpr long kIdleNanoseconds = 200000;

// Records the X window behind the SDL window in `slot`. SDL makes a new one when a renderer needs
// another kind of window, so it is looked up again before each use.
void NoteXWindow(int slot) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const bool onX = gSdlWindows[slot] && SDL_GetWindowWMInfo(gSdlWindows[slot], &info) && info.subsystem == SDL_SYSWM_X11;
    gXWindows[slot] = onX ? info.info.x11.window : 0;
    if (onX) gXDisplay = info.info.x11.display;
}

int SlotOfSdlWindow(Uint32 windowId) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) return -1;
    for (int i = 0; i < kMaxWindows; ++i) {
        if (gSdlWindows[i] == window && WindowInSlot(i).alive) return i;
    }
    return -1;
}

// The slot keyboard events go to: their window, else the active one.
int KeyboardSlot(Uint32 windowId) {
    const int slot = SlotOfSdlWindow(windowId);
    return slot >= 0 ? slot : WindowSlotOf(GetActiveAppWindow());
}

struct KeyRow { SDL_Keycode sdl; uint32_t key; };
constexpr KeyRow kKeys[] = {
    {SDLK_BACKSPACE, kKeyBack},     {SDLK_TAB, kKeyTab},           {SDLK_RETURN, kKeyReturn},
    {SDLK_KP_ENTER, kKeyReturn},    {SDLK_LSHIFT, kKeyShift},      {SDLK_RSHIFT, kKeyShift},
    {SDLK_LCTRL, kKeyControl},      {SDLK_RCTRL, kKeyControl},     {SDLK_LALT, kKeyAlt},
    {SDLK_RALT, kKeyAlt},           {SDLK_PAUSE, kKeyPause},       {SDLK_CAPSLOCK, kKeyCapsLock},
    {SDLK_ESCAPE, kKeyEscape},      {SDLK_SPACE, kKeySpace},       {SDLK_PAGEUP, kKeyPageUp},
    {SDLK_PAGEDOWN, kKeyPageDown},  {SDLK_END, kKeyEnd},           {SDLK_HOME, kKeyHome},
    {SDLK_LEFT, kKeyLeft},          {SDLK_UP, kKeyUp},             {SDLK_RIGHT, kKeyRight},
    {SDLK_DOWN, kKeyDown},          {SDLK_PRINTSCREEN, kKeyPrintScreen}, {SDLK_INSERT, kKeyInsert},
    {SDLK_DELETE, kKeyDelete},      {SDLK_KP_MULTIPLY, kKeyMultiply}, {SDLK_KP_PLUS, kKeyAdd},
    {SDLK_KP_MINUS, kKeySubtract},  {SDLK_KP_PERIOD, kKeyDecimal}, {SDLK_KP_DIVIDE, kKeyDivide},
    {SDLK_NUMLOCKCLEAR, kKeyNumLock}, {SDLK_SCROLLLOCK, kKeyScrollLock}, {SDLK_SEMICOLON, kKeySemicolon},
    {SDLK_EQUALS, kKeyEquals},      {SDLK_COMMA, kKeyComma},       {SDLK_MINUS, kKeyMinus},
    {SDLK_PERIOD, kKeyPeriod},      {SDLK_SLASH, kKeySlash},       {SDLK_BACKQUOTE, kKeyGrave},
    {SDLK_LEFTBRACKET, kKeyLeftBracket}, {SDLK_BACKSLASH, kKeyBackslash},
    {SDLK_RIGHTBRACKET, kKeyRightBracket}, {SDLK_QUOTE, kKeyApostrophe},
    {SDLK_KP_0, kKeyNumpad0},       {SDLK_KP_1, kKeyNumpad0 + 1},  {SDLK_KP_2, kKeyNumpad0 + 2},
    {SDLK_KP_3, kKeyNumpad0 + 3},   {SDLK_KP_4, kKeyNumpad0 + 4},  {SDLK_KP_5, kKeyNumpad0 + 5},
    {SDLK_KP_6, kKeyNumpad0 + 6},   {SDLK_KP_7, kKeyNumpad0 + 7},  {SDLK_KP_8, kKeyNumpad0 + 8},
    {SDLK_KP_9, kKeyNumpad0 + 9},
};

// The virtual key of an SDL key (layout-dependent, as the platform's are); 0 for keys the game
// has no code for.
uint32_t VirtualKeyOf(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<uint32_t>('A' + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<uint32_t>(sym);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return kKeyF1 + static_cast<uint32_t>(sym - SDLK_F1);
    for (const KeyRow& row : kKeys) {
        if (row.sdl == sym) return row.key;
    }
    return 0;
}

uint32_t ModifiersOf(Uint16 mod) {
    uint32_t modifiers = 0;
    if (mod & KMOD_SHIFT) modifiers |= kModShift;
    if (mod & KMOD_CTRL) modifiers |= kModControl;
    if (mod & KMOD_ALT) modifiers |= kModAlt;
    return modifiers;
}

// Key details in the platform's layout: repeat count 1, scan code in bits 16..23, bit 30 when the
// key was already down, bits 30 and 31 on release.
MessageLong KeyDetails(const SDL_KeyboardEvent& key) {
    uint32_t details = 1u | ((static_cast<uint32_t>(key.keysym.scancode) & 0xFF) << 16);
    if (key.repeat) details |= 1u << 30;
    if (key.type == SDL_KEYUP) details |= (1u << 30) | (1u << 31);
    return static_cast<MessageLong>(details);
}

// The characters (0..255) of UTF-8 text; code points beyond 255 have no single-byte character
// and are dropped, as is anything malformed.
int CharactersOf(const char* text, uint8_t* out, int capacity) {
    int count = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p && count < capacity) {
        uint32_t code = 0;
        int extra = 0;
        if (*p < 0x80) { code = *p; }
        else if ((*p & 0xE0) == 0xC0) { code = *p & 0x1F; extra = 1; }
        else if ((*p & 0xF0) == 0xE0) { code = *p & 0x0F; extra = 2; }
        else if ((*p & 0xF8) == 0xF0) { code = *p & 0x07; extra = 3; }
        else { ++p; continue; }
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i) {
            if ((*p & 0xC0) != 0x80) { ok = false; break; }
            code = (code << 6) | (*p & 0x3F);
            ++p;
        }
        if (ok && code >= 32 && code != 127 && code <= 255) out[count++] = static_cast<uint8_t>(code);
    }
    return count;
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
    const int slot = SlotOfSdlWindow(event.windowID);
    if (slot < 0) return;
    NativeWindow& window = WindowInSlot(slot);
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
            const bool byClick = SDL_GetGlobalMouseState(nullptr, nullptr) != 0;
            SetActiveWindowSlot(slot, byClick ? kActivateClick : kActivateActive);
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (GetActiveAppWindow() == HandleOfSlot(slot)) SetActiveWindowSlot(-1, kActivateInactive);
            break;
        case SDL_WINDOWEVENT_MOVED: {
            const int32_t width = window.client.Width(), height = window.client.Height();
            window.client = WindowRect{event.data1, event.data2, event.data1 + width, event.data2 + height};
            QueueWindowMessage(slot, kMsgMove, 0, PackWords(event.data1, event.data2));
            break;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            window.client.right = window.client.left + event.data1;
            window.client.bottom = window.client.top + event.data2;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            QueueWindowMessage(slot, kMsgClose, 0, 0);
            break;
        default:
            break;
    }
}

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: {
            const uint32_t key = VirtualKeyOf(event.key.keysym.sym);
            SdlLatchKey(event.key.keysym.scancode, key == kKeyReturn && (event.key.keysym.mod & KMOD_ALT),
                        event.key.repeat != 0);
            const int slot = KeyboardSlot(event.key.windowID);
            if (key && slot >= 0) {
                QueueWindowKeyDown(slot, key, ModifiersOf(event.key.keysym.mod), KeyDetails(event.key));
            }
            break;
        }
        case SDL_KEYUP: {
            SdlKeyReleased(event.key.keysym.scancode);
            const uint32_t key = VirtualKeyOf(event.key.keysym.sym);
            const int slot = KeyboardSlot(event.key.windowID);
            if (key && slot >= 0) QueueWindowMessage(slot, kMsgKeyUp, key, KeyDetails(event.key));
            break;
        }
        case SDL_TEXTINPUT: {
            uint8_t characters[SDL_TEXTINPUTEVENT_TEXT_SIZE];
            const int count = CharactersOf(event.text.text, characters, sizeof characters);
            const int slot = KeyboardSlot(event.text.windowID);
            if (count > 0 && slot >= 0) AttachTypedText(slot, characters, count);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            SdlGamepadAdded(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            SdlGamepadRemoved(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // A pad has no window of its own: its presses go to the active window, and count only
            // while there is one.
            const int slot = WindowSlotOf(GetActiveAppWindow());
            const uint32_t key = GamepadButtonKey(event.cbutton.button);
            if (slot < 0) break;
            if (event.type == SDL_CONTROLLERBUTTONDOWN) {
                SdlLatchGamepadButton(event.cbutton.button);
                if (key) QueueWindowKeyDown(slot, key, 0, 1);
            } else if (key) {
                QueueWindowMessage(slot, kMsgKeyUp, key, static_cast<MessageLong>(0xC0000001u));
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            SdlLatchMouseButton(event.button.button);
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            break;
        case SDL_QUIT:
            // A signal (Ctrl+C at the terminal): every window is asked to close, once.
            for (int i = 0; i < kMaxWindows; ++i) {
                if (WindowInSlot(i).alive && !WindowCloseWaiting(i)) QueueWindowMessage(i, kMsgClose, 0, 0);
            }
            break;
        default:
            break;
    }
}

bool AnyWindow() {
    for (SDL_Window* window : gSdlWindows) {
        if (window) return true;
    }
    return false;
}
}  // namespace

SDL_Window* SdlWindowOf(WindowHandle window) {
    const int slot = WindowSlotOf(window);
    return slot >= 0 ? gSdlWindows[slot] : nullptr;
}

bool WindowBackEndCreateWindow(int slot) {
    if (!SdlVideoReady()) {
        std::fprintf(stderr, "Window: cannot create the window: no video device\n");
        return false;
    }
    NativeWindow& window = WindowInSlot(slot);
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if ((window.style & kWindowStyleCaption) != kWindowStyleCaption) flags |= SDL_WINDOW_BORDERLESS;
    if (window.style & kWindowStyleThickFrame) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* sdl = SDL_CreateWindow(window.title, window.client.left, window.client.top,
                                       window.client.Width(), window.client.Height(), flags);
    if (!sdl) {
        std::fprintf(stderr, "Window: cannot create the window (%s)\n", SDL_GetError());
        return false;
    }
    gSdlWindows[slot] = sdl;
    gXWindowLost[slot] = gXWindowCloseDue[slot] = false;
    NoteXWindow(slot);
    return true;
}

namespace {
SdlWindowListener gGoingAway = nullptr;

bool gProbing = false;  // SdlWindowLost's own question to the X server is under way

void DestroySdlWindow(int slot) {
    SDL_Window*& window = gSdlWindows[slot];
    if (!window) return;
    if (gGoingAway) gGoingAway(window);
    const bool lost = SdlWindowLost(window);
    gXWindows[slot] = 0;  // what the X server says about it from here on answers SDL's own teardown
    // SDL's teardown of a window whose X window is gone draws on it one last time (its GL context),
    // which can crash the driver: such a window is only forgotten, the program being about to end.
    if (!lost) SDL_DestroyWindow(window);
    window = nullptr;
    gXWindowLost[slot] = gXWindowCloseDue[slot] = false;
}
}  // namespace

bool SdlProbingWindow() { return gProbing; }

bool SdlWindowLost(SDL_Window* window) {
    for (int i = 0; i < kMaxWindows; ++i) {
        if (!window || gSdlWindows[i] != window) continue;
        if (!gXWindowLost[i]) NoteXWindow(i);
        if (!gXWindowLost[i] && gXWindows[i] && gXDisplay) {
            // One round trip: a window another client destroyed answers with an error, which the
            // error handler records before this returns.
            XWindowAttributes attributes;
            gProbing = true;
            XGetWindowAttributes(gXDisplay, gXWindows[i], &attributes);
            gProbing = false;
        }
        return gXWindowLost[i];
    }
    return false;
}

void SetSdlWindowGoingAway(SdlWindowListener listener) { gGoingAway = listener; }

void WindowBackEndDestroyWindow(int slot) { DestroySdlWindow(slot); }

namespace {
// SDL asks the window manager to make a window cover its display (or to give it back its size)
// and reports the new size at once. An X server with no window manager does nothing of the kind:
// the window would keep its old size while SDL, and so the picture, take the display's. There the
// window is placed by hand, the way a manager would have placed it; its size then arrives as a
// size change like any other.
void PlaceWithoutManager(int slot) {
    SDL_Window* window = gSdlWindows[slot];
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    char selection[16];
    std::snprintf(selection, sizeof selection, "WM_S%d", DefaultScreen(display));
    if (XGetSelectionOwner(display, XInternAtom(display, selection, False)) != 0) return;  // a manager's job
    const NativeWindow& record = WindowInSlot(slot);
    SDL_Rect place{record.windowedClient.left, record.windowedClient.top, record.windowedClient.Width(),
                   record.windowedClient.Height()};
    if (record.fullScreen) {
        const int index = SDL_GetWindowDisplayIndex(window);
        if (SDL_GetDisplayBounds(index >= 0 ? index : 0, &place) != 0) return;
    }
    if (place.w <= 0 || place.h <= 0) return;
    XMoveResizeWindow(display, info.info.x11.window, place.x, place.y, static_cast<unsigned>(place.w),
                      static_cast<unsigned>(place.h));
    XFlush(display);
}
}  // namespace

void WindowBackEndShowWindow(int slot, bool show) {
    if (!gSdlWindows[slot]) return;
    if (show) {
        SDL_ShowWindow(gSdlWindows[slot]);
        SDL_RaiseWindow(gSdlWindows[slot]);
        if (WindowInSlot(slot).fullScreen) PlaceWithoutManager(slot);
    } else {
        SDL_HideWindow(gSdlWindows[slot]);
    }
}

void SdlWindowRemade(WindowHandle window) {
    const int slot = WindowSlotOf(window);
    if (slot >= 0) NoteXWindow(slot);
    if (slot >= 0 && WindowInSlot(slot).visible && WindowInSlot(slot).fullScreen) PlaceWithoutManager(slot);
}

void WindowBackEndSetFullScreen(int slot, bool fullScreen) {
    SDL_Window* window = gSdlWindows[slot];
    if (!window) return;
    SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (WindowInSlot(slot).visible) PlaceWithoutManager(slot);
}

bool WindowBackEndClientArea(int slot, WindowRect* client) {
    SDL_Window* window = gSdlWindows[slot];
    if (!window) return false;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    *client = WindowRect{x, y, x + width, y + height};
    return true;
}

bool SdlXResourceGone(unsigned long resource) {
    bool ours = false;
    for (int i = 0; i < kMaxWindows; ++i) {
        if (resource == 0 || gXWindows[i] != resource) continue;
        if (!gXWindowLost[i]) gXWindowCloseDue[i] = true;
        gXWindowLost[i] = true;
        ours = true;
    }
    return ours;
}

void WindowBackEndPumpEvents() {
    if (!AnyWindow()) return;  // no events without a window; and no video start just to look
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    // A window another client destroyed closes as its close box would, once.
    for (int i = 0; i < kMaxWindows; ++i) {
        if (!gXWindowCloseDue[i]) continue;
        if (WindowInSlot(i).alive && !WindowCloseWaiting(i)) QueueWindowMessage(i, kMsgClose, 0, 0);
        gXWindowCloseDue[i] = false;
    }
}

bool WindowBackEndWaitForEvents() {
    if (!AnyWindow()) return false;
    SDL_WaitEventTimeout(nullptr, 100);
    return true;
}

void WindowBackEndWaitFor(uint32_t microseconds) {
    if (!AnyWindow()) return;
    // Whole milliseconds through SDL's wait, which wakes on the next event; what is left (and a
    // wait shorter than a millisecond) as a plain sleep, so the wait never overshoots.
    if (microseconds >= 1000) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(microseconds / 1000));
        return;
    }
    timespec pause{0, static_cast<long>(microseconds) * 1000};
    nanosleep(&pause, nullptr);
}

void WindowBackEndIdle() {
    if (!AnyWindow()) return;
    timespec pause{0, kIdleNanoseconds};
    nanosleep(&pause, nullptr);
}

bool WindowBackEndDesktopSize(int32_t* width, int32_t* height) {
    SDL_DisplayMode mode;
    if (!SdlVideoReady() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    *width = mode.w;
    *height = mode.h;
    return true;
}

void WindowBackEndSetCursorVisible(bool visible) {
    if (SdlVideoReady()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void WindowBackEndShowMessageBox(int ownerSlot, const char* text, const char* caption, uint32_t type) {
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if ((type & 0xF0) == kMessageBoxIconError) flags = SDL_MESSAGEBOX_ERROR;
    if ((type & 0xF0) == kMessageBoxIconWarning) flags = SDL_MESSAGEBOX_WARNING;
    // Shown where a display exists; the text is on stderr already when it cannot be.
    if (!SdlVideoReady()) return;
    SDL_Window* owner = ownerSlot >= 0 ? gSdlWindows[ownerSlot] : nullptr;
    SDL_ShowSimpleMessageBox(flags, caption, text, owner);
}

void WindowBackEndRelease() {
    SdlCloseGamepads();
    for (int slot = 0; slot < kMaxWindows; ++slot) DestroySdlWindow(slot);
    SdlVideoRelease();
}
