/*
 * Keeps the state of the window system and its single message queue, and leaves real windows and
 * events to the back end. Arrived events enter through QueueWindowMessage, QueueWindowKeyDown and
 * AttachTypedText, which the back end can call while TakeMatching pumps it. The program's loop
 * takes messages with PeekWindowMessage or GetWindowMessage, may expand typed keys with
 * TranslateWindowMessage, and runs window procedures through DispatchWindowMessage. Windows live
 * in a fixed table whose record addresses serve as handles. All state is global and has no locks,
 * so everything must run on one thread. A class must be registered before a window of it is
 * created.
 */
#include "platform/window/window.h"

#include <cstdio>
#include <cstring>

#include "platform/window/gamepad_layout.h"
#include "platform/window/native_window.h"
#include "platform/window/virtual_key.h"
#include "platform/window/window_back_end.h"

namespace {
constexpr int kMaxClasses = 8;
// Holds 63 characters and the terminator. Longer names are cut when stored and compared over 63
// characters, so two names that first differ after that count as the same class.
constexpr int kClassNameSize = 64;
constexpr int32_t kLargestSide = 16384;

// Once registered, description.className points into this slot's own name, so copying a slot
// elsewhere would leave the copy pointing at the original.
struct ClassSlot {
    bool used = false;
    uint16_t atom = 0;
    char name[kClassNameSize] = {};
    WindowClass description;
};

// A waiting message; only the newest key press may still take text from the back end.
struct QueuedMessage {
    WindowMessage message;
    // Set for a key press that gave no control character and had neither Control nor Alt held;
    // cleared as soon as another message is appended behind it.
    bool takesText = false;
};

ClassSlot gClasses[kMaxClasses];
// Atoms run from 0xC000 to 0xFFFF and then start again, so 0 stays free to mean failure.
uint16_t gNextAtom = 0xC000;
NativeWindow gWindows[kMaxWindows];
// A ring: the waiting messages are the gCount entries from gHead onwards, wrapping at the end of
// the array.
QueuedMessage gQueue[kMessageQueueCapacity];
int gHead = 0;   // index of the oldest waiting message
int gCount = 0;  // messages waiting
// The quit request is a flag outside the queue, so a full queue cannot refuse it. A second
// PostQuit before it is taken replaces the exit code.
bool gQuitWaiting = false;
int gQuitCode = 0;
// Slot of the active window, or -1 when none is active.
int gActiveSlot = -1;
int gCursorCounter = 0;

// Position 0 is the oldest message. With gHead at 510, position 3 is index 513 % 512 = 1. Position
// gCount is the free entry behind the newest, which exists while the queue is not full.
QueuedMessage& QueueAt(int position) { return gQueue[(gHead + position) % kMessageQueueCapacity]; }

// Closes the gap by moving each later message one place forward, which keeps their order. The
// position must be below gCount.
void RemoveAt(int position) {
    for (int i = position; i + 1 < gCount; ++i) QueueAt(i) = QueueAt(i + 1);
    --gCount;
}

bool Append(const WindowMessage& message, bool takesText) {
    if (gCount == kMessageQueueCapacity) return false;
    // Cleared for good, so a key press that becomes the newest again after a removal cannot pick
    // up text belonging to a later key.
    if (gCount > 0) QueueAt(gCount - 1).takesText = false;
    QueuedMessage& slot = QueueAt(gCount);
    slot.message = message;
    slot.takesText = takesText;
    ++gCount;
    return true;
}

int FindClass(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < kMaxClasses; ++i) {
        if (gClasses[i].used && std::strncmp(gClasses[i].name, name, kClassNameSize - 1) == 0) return i;
    }
    return -1;
}

// A null window matches messages of any window and those of none. A range with first above last
// matches nothing.
bool Matches(const WindowMessage& message, WindowHandle window, uint32_t first, uint32_t last) {
    if (window && message.window != window) return false;
    if (first == 0 && last == 0) return true;
    return message.message >= first && message.message <= last;
}

// The frame around the client area of a style, per side.
WindowRect FrameOf(uint32_t style, bool hasMenu) {
    WindowRect frame;
    // The caption style is two bits and both must be set; one of them alone gives no caption
    // frame.
    if ((style & kWindowStyleCaption) == kWindowStyleCaption) {
        frame = {kFrameEdge, kFrameEdge + kFrameCaption, kFrameEdge, kFrameEdge};
    }
    // Added on top of the caption frame: with both styles the sides and the bottom are 3 + 4 = 7
    // and the top is 3 + 22 + 4 = 29.
    if (style & kWindowStyleThickFrame) {
        frame.left += kFrameThickEdge;
        frame.top += kFrameThickEdge;
        frame.right += kFrameThickEdge;
        frame.bottom += kFrameThickEdge;
    }
    if (hasMenu) frame.top += kFrameMenu;
    return frame;
}

// Takes (or looks at) the first matching message; the quit request comes last.
bool TakeMatching(WindowMessage* message, WindowHandle window, uint32_t first, uint32_t last, bool remove) {
    // Pumped before the search, so that input which has just arrived can match in this same call.
    WindowBackEndPumpEvents();
    for (int i = 0; i < gCount; ++i) {
        if (!Matches(QueueAt(i).message, window, first, last)) continue;
        *message = QueueAt(i).message;
        if (remove) RemoveAt(i);
        return true;
    }
    const bool quitInRange = (first == 0 && last == 0) || (kMsgQuit >= first && kMsgQuit <= last);
    // Reached when no queued message matched, though messages outside the filter may still wait. A
    // filter that names a window never sees the quit request.
    if (gQuitWaiting && !window && quitInRange) {
        *message = WindowMessage{};
        message->message = kMsgQuit;
        message->wParam = static_cast<MessageWord>(gQuitCode);
        // A look without removal leaves the request waiting, so the next call reports it again.
        if (remove) gQuitWaiting = false;
        return true;
    }
    return false;
}

void DropMessagesOf(WindowHandle window) {
    // Runs from the newest back, because RemoveAt shifts the later messages down; going forward
    // would skip the one after each removal.
    for (int i = gCount - 1; i >= 0; --i) {
        if (QueueAt(i).message.window == window) RemoveAt(i);
    }
}
}  // namespace

// --- Shared with the back ends ---

int WindowSlotOf(WindowHandle window) {
    const auto* record = reinterpret_cast<const NativeWindow*>(window);
    // Compares addresses and never reads through the handle, so a null or unknown pointer just
    // gives -1. A slot whose window is gone gives -1 too.
    for (int i = 0; i < kMaxWindows; ++i) {
        if (record == &gWindows[i]) return gWindows[i].alive ? i : -1;
    }
    return -1;
}

// The slot is not checked: it must be within the table, and its record need not be of a live
// window.
NativeWindow& WindowInSlot(int slot) { return gWindows[slot]; }

// A negative slot queues a program message, one with no window.
bool QueueWindowMessage(int slot, uint32_t message, MessageWord wParam, MessageLong lParam) {
    WindowMessage entry;
    entry.window = slot >= 0 ? HandleOfSlot(slot) : nullptr;
    entry.message = message;
    entry.wParam = wParam;
    entry.lParam = lParam;
    return Append(entry, false);
}

bool QueueWindowKeyDown(int slot, uint32_t virtualKey, uint32_t modifiers, MessageLong lParam) {
    WindowMessage entry;
    entry.window = slot >= 0 ? HandleOfSlot(slot) : nullptr;
    entry.message = kMsgKeyDown;
    entry.wParam = virtualKey;
    entry.lParam = lParam;
    // Alt alone makes a system key press with no text. Control and Alt together give 6, not 4, and
    // go on as an ordinary key press.
    if ((modifiers & (kModAlt | kModControl)) == kModAlt) {
        entry.message = kMsgSysKeyDown;
        return Append(entry, false);
    }
    const uint8_t control = ControlCharacterForKey(virtualKey, modifiers);
    if (control) {
        entry.typed[0] = control;
        entry.typedCount = 1;
    }
    // Text arriving for a key that may not take it is still delivered, as separate kMsgChar
    // messages from AttachTypedText.
    const bool takesText = !control && !(modifiers & (kModControl | kModAlt));
    return Append(entry, takesText);
}

// Adds text to the newest key press if that still takes text and belongs to the same window, which
// lets TranslateWindowMessage deliver it right after the key. What does not fit, or has no such
// key, is queued as kMsgChar.
void AttachTypedText(int slot, const uint8_t* characters, int count) {
    int used = 0;
    if (gCount > 0) {
        QueuedMessage& newest = QueueAt(gCount - 1);
        const WindowHandle window = slot >= 0 ? HandleOfSlot(slot) : nullptr;
        if (newest.takesText && newest.message.window == window) {
            while (used < count && newest.message.typedCount < kMaxTypedPerKey) {
                newest.message.typed[newest.message.typedCount++] = characters[used++];
            }
        }
    }
    // The first character queued here also ends the key press's turn to take text, so later text
    // cannot overtake these. Characters that meet a full queue are lost.
    for (; used < count; ++used) QueueWindowMessage(slot, kMsgChar, characters[used], 1);
}

void SetActiveWindowSlot(int slot, uint32_t howActivated) {
    if (slot == gActiveSlot) return;
    const int previous = gActiveSlot;
    // Changed before the messages are queued, so GetActiveAppWindow already gives the new window
    // when they are handled. The loser's message goes first, and each names the other window in
    // lParam.
    gActiveSlot = slot;
    if (previous >= 0 && gWindows[previous].alive) {
        QueueWindowMessage(previous, kMsgActivate, kActivateInactive,
                     reinterpret_cast<MessageLong>(slot >= 0 ? HandleOfSlot(slot) : nullptr));
    }
    if (slot >= 0) {
        QueueWindowMessage(slot, kMsgActivate, howActivated,
                     reinterpret_cast<MessageLong>(previous >= 0 ? HandleOfSlot(previous) : nullptr));
    }
}

bool WindowCloseWaiting(int slot) {
    const WindowHandle window = HandleOfSlot(slot);
    for (int i = 0; i < gCount; ++i) {
        if (QueueAt(i).message.window == window && QueueAt(i).message.message == kMsgClose) return true;
    }
    return false;
}

// --- The contract ---

uint8_t ControlCharacterForKey(uint32_t virtualKey, uint32_t modifiers) {
    const bool control = (modifiers & kModControl) != 0;
    // These four keys give their character even with Alt held; the Alt test comes after them.
    switch (virtualKey) {
        case kKeyReturn: return control ? 10 : 13;
        case kKeyBack: return control ? 127 : 8;
        case kKeyTab: return 9;
        case kKeyEscape: return 27;
        default: break;
    }
    if (!control || (modifiers & kModAlt)) return 0;
    // Control+C: 67 - 65 + 1 = 3.
    if (virtualKey >= 'A' && virtualKey <= 'Z') return static_cast<uint8_t>(virtualKey - 'A' + 1);
    if (virtualKey == kKeyLeftBracket) return 27;
    if (virtualKey == kKeyBackslash) return 28;
    if (virtualKey == kKeyRightBracket) return 29;
    return 0;
}

uint32_t GamepadButtonKey(int button) {
    // Indexed by button number, so the order must follow the button numbering of gamepad_layout.h.
    // The 0 marks a button without a key, the same answer as for a number out of range.
    static constexpr uint32_t kKeys[kPadButtonCount] = {
        kKeyPadA,         kKeyPadB,          kKeyPadX,         kKeyPadY,         kKeyPadBack,
        0,                kKeyPadStart,      kKeyPadLeftStick, kKeyPadRightStick, kKeyPadLeftShoulder,
        kKeyPadRightShoulder, kKeyPadUp,     kKeyPadDown,      kKeyPadLeft,      kKeyPadRight};
    return button >= 0 && button < kPadButtonCount ? kKeys[button] : 0;
}

uint16_t RegisterWindowClass(const WindowClass& windowClass) {
    if (!windowClass.className || !windowClass.className[0] || !windowClass.procedure) return 0;
    if (FindClass(windowClass.className) >= 0) return 0;
    for (ClassSlot& slot : gClasses) {
        if (slot.used) continue;
        slot.used = true;
        slot.atom = gNextAtom++;
        // The 16-bit counter becomes 0 after 0xFFFF, and 0 would read as a failed registration.
        if (gNextAtom == 0) gNextAtom = 0xC000;
        std::snprintf(slot.name, sizeof slot.name, "%s", windowClass.className);
        slot.description = windowClass;
        // Points at the slot's copy, so the caller's name string need not outlive this call.
        slot.description.className = slot.name;
        return slot.atom;
    }
    return 0;
}

bool UnregisterWindowClass(const char* className, InstanceHandle instance) {
    const int index = FindClass(className);
    if (index < 0 || gClasses[index].description.instance != instance) return false;
    // Live windows hold the index of their class, so the slot must not be freed for another class
    // while one remains.
    for (const NativeWindow& window : gWindows) {
        if (window.alive && window.classSlot == index) return false;
    }
    gClasses[index] = ClassSlot{};
    return true;
}

// The reverse of the client area calculation in CreateAppWindow. For a captioned style with a
// thick frame, {0, 0, 640, 480} becomes {-7, -29, 647, 487}; a menu moves the top to -49.
bool AdjustWindowRectForStyle(WindowRect* rect, uint32_t style, bool hasMenu, uint32_t /*exStyle*/) {
    if (!rect) return false;
    const WindowRect frame = FrameOf(style, hasMenu);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return true;
}

int32_t GetScreenMetric(int index) {
    int32_t width = 0, height = 0;
    // Unknown indices are answered without asking the back end.
    if (index != kMetricScreenWidth && index != kMetricScreenHeight) return 0;
    if (!WindowBackEndDesktopSize(&width, &height)) return 0;
    return index == kMetricScreenWidth ? width : height;
}

WindowHandle CreateAppWindow(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                             int32_t x, int32_t y, int32_t width, int32_t height, WindowHandle /*parent*/,
                             InstanceHandle /*instance*/, void* createParam) {
    const int classIndex = FindClass(className);
    if (classIndex < 0) {
        std::fprintf(stderr, "Window: no window class \"%s\"\n", className ? className : "");
        return nullptr;
    }
    const WindowRect frame = FrameOf(style, false);
    // One default is enough to replace both sizes. A plain captioned window becomes 640 + 6 = 646
    // by 480 + 28 = 508.
    if (width == kUseDefault || height == kUseDefault) {
        width = 640 + frame.left + frame.right;
        height = 480 + frame.top + frame.bottom;
    }
    if (width > kLargestSide || height > kLargestSide) {
        std::fprintf(stderr, "Window: a %d x %d window is too large\n", static_cast<int>(width),
                     static_cast<int>(height));
        return nullptr;
    }
    // One default is enough to centre on both axes. On a 1920 x 1080 desktop, 646 x 508 lands at
    // (637, 286). This needs the final size, so it follows the size defaults.
    if (x == kUseDefault || y == kUseDefault) {
        const int32_t desktopWidth = GetScreenMetric(kMetricScreenWidth);
        const int32_t desktopHeight = GetScreenMetric(kMetricScreenHeight);
        x = (desktopWidth - width) / 2;
        y = (desktopHeight - height) / 2;
    }
    int slot = -1;
    for (int i = 0; i < kMaxWindows; ++i) {
        if (!gWindows[i].alive) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        std::fprintf(stderr, "Window: the window table is full\n");
        return nullptr;
    }
    NativeWindow& window = gWindows[slot];
    // Clears whatever the slot's last window left behind.
    window = NativeWindow{};
    window.classSlot = classIndex;
    window.procedure = gClasses[classIndex].description.procedure;
    window.style = style;
    window.exStyle = exStyle;
    // A client area of at least one pixel: a frame larger than the outer size leaves nothing.
    const int32_t clientWidth = width - frame.left - frame.right;
    const int32_t clientHeight = height - frame.top - frame.bottom;
    window.client.left = x + frame.left;
    window.client.top = y + frame.top;
    window.client.right = window.client.left + (clientWidth > 0 ? clientWidth : 1);
    window.client.bottom = window.client.top + (clientHeight > 0 ? clientHeight : 1);
    std::snprintf(window.title, sizeof window.title, "%s", title ? title : "");
    // The record is filled in first so that the back end can read it by slot. On failure the slot
    // was never marked alive and stays free.
    if (!WindowBackEndCreateWindow(slot)) return nullptr;
    // Must come before kMsgCreate: calls the procedure makes with the new handle look it up
    // through WindowSlotOf, which rejects a window that is not alive.
    window.alive = true;
    const WindowHandle handle = HandleOfSlot(slot);
    // A result of -1 refuses the window. It is taken down without kMsgDestroy, and messages queued
    // for it meanwhile are dropped.
    if (window.procedure(handle, kMsgCreate, 0, reinterpret_cast<MessageLong>(createParam)) == -1) {
        WindowBackEndDestroyWindow(slot);
        DropMessagesOf(handle);
        window.alive = false;
        return nullptr;
    }
    if (style & kWindowStyleVisible) ShowAppWindow(handle, kShowNormal);
    return handle;
}

bool SetAppWindowFullScreen(WindowHandle window, bool fullScreen) {
    const int slot = WindowSlotOf(window);
    if (slot < 0) return false;
    NativeWindow& record = gWindows[slot];
    if (record.fullScreen == fullScreen) return true;
    // Saved before the back end changes the window, as this is the place and size to return to.
    // The early return above keeps a repeated request from overwriting it.
    if (fullScreen) record.windowedClient = record.client;
    record.fullScreen = fullScreen;
    WindowBackEndSetFullScreen(slot, fullScreen);
    return true;
}

bool AppWindowFullScreen(WindowHandle window) {
    const int slot = WindowSlotOf(window);
    return slot >= 0 && gWindows[slot].fullScreen;
}

bool DestroyAppWindow(WindowHandle window) {
    const int slot = WindowSlotOf(window);
    // The destroying mark stops a procedure that calls DestroyAppWindow again from within
    // kMsgDestroy.
    if (slot < 0 || gWindows[slot].destroying) return false;
    NativeWindow& record = gWindows[slot];
    record.destroying = true;
    // Sent while the window is still alive, so the procedure can still use the handle.
    record.procedure(window, kMsgDestroy, 0, 0);
    if (gActiveSlot == slot) gActiveSlot = -1;
    WindowBackEndDestroyWindow(slot);
    // Comes after the procedure and the back end have run, so that messages they queued for this
    // window go as well.
    DropMessagesOf(window);
    record.alive = false;
    record.destroying = false;
    return true;
}

bool ShowAppWindow(WindowHandle window, int command) {
    const int slot = WindowSlotOf(window);
    if (slot < 0) return false;
    NativeWindow& record = gWindows[slot];
    const bool wasVisible = record.visible;
    const bool show = command != kShowHide;
    if (show != wasVisible) {
        record.visible = show;
        WindowBackEndShowWindow(slot, show);
    }
    // Hiding the active window leaves none active; no other window is chosen in its place.
    if (!show && gActiveSlot == slot) SetActiveWindowSlot(-1, kActivateInactive);
    // Also runs for a window that was already visible, so showing it again can bring the
    // activation back to it.
    if (show && command != kShowNoActivate) SetActiveWindowSlot(slot, kActivateActive);
    return wasVisible;
}

int ShowMouseCursor(bool show) {
    // Calls add up: two hides take the counter from 0 to -2, and a single show brings it to -1,
    // which is still hidden.
    gCursorCounter += show ? 1 : -1;
    WindowBackEndSetCursorVisible(gCursorCounter >= 0);
    return gCursorCounter;
}

WindowHandle GetActiveAppWindow() { return gActiveSlot >= 0 ? HandleOfSlot(gActiveSlot) : nullptr; }

bool IsAppWindow(WindowHandle window) { return WindowSlotOf(window) >= 0; }

bool PeekWindowMessage(WindowMessage* message, WindowHandle window, uint32_t first, uint32_t last,
                       uint32_t flags) {
    if (!message || (window && WindowSlotOf(window) < 0)) return false;
    if (TakeMatching(message, window, first, last, (flags & kPeekRemove) != 0)) return true;
    WindowBackEndIdle();
    return false;
}

void WaitForWindowEvents(uint32_t microseconds) { WindowBackEndWaitFor(microseconds); }

int GetWindowMessage(WindowMessage* message, WindowHandle window, uint32_t first, uint32_t last) {
    if (!message) return -1;
    for (;;) {
        if (window && WindowSlotOf(window) < 0) return -1;
        // A kMsgQuit posted with PostWindowMessage ends the loop in the same way as one from
        // PostQuit.
        if (TakeMatching(message, window, first, last, true)) return message->message == kMsgQuit ? 0 : 1;
        // The back end reports that no event can come; going round again would loop forever.
        if (!WindowBackEndWaitForEvents()) {
            std::fprintf(stderr, "Window: waiting for a message that can never come\n");
            return -1;
        }
    }
}

bool TranslateWindowMessage(const WindowMessage* message) {
    if (!message || message->message != kMsgKeyDown || message->typedCount == 0) return false;
    const int count = message->typedCount < kMaxTypedPerKey ? message->typedCount : kMaxTypedPerKey;
    // All or nothing: when the characters do not all fit, none is added.
    if (gCount + count > kMessageQueueCapacity) return false;
    // Put them in front of everything waiting, in typing order.
    for (int i = count - 1; i >= 0; --i) {
        // Steps the head back one place, from 0 to 511. The characters are added last to first, so
        // for "ab" the b goes in front and then the a ahead of it.
        gHead = (gHead + kMessageQueueCapacity - 1) % kMessageQueueCapacity;
        ++gCount;
        QueuedMessage& entry = QueueAt(0);
        entry = QueuedMessage{};
        entry.message.window = message->window;
        entry.message.message = kMsgChar;
        entry.message.wParam = message->typed[i];
        entry.message.lParam = message->lParam;
    }
    return true;
}

MessageResult DispatchWindowMessage(const WindowMessage* message) {
    if (!message) return 0;
    const int slot = WindowSlotOf(message->window);
    // A message taken before its window was destroyed can still arrive here, and is ignored.
    if (slot < 0) return 0;
    const WindowMessage copy = *message;
    return gWindows[slot].procedure(copy.window, copy.message, copy.wParam, copy.lParam);
}

bool PostWindowMessage(WindowHandle window, uint32_t message, MessageWord wParam, MessageLong lParam) {
    int slot = -1;
    if (window) {
        slot = WindowSlotOf(window);
        if (slot < 0) return false;
    }
    return QueueWindowMessage(slot, message, wParam, lParam);
}

void PostQuit(int exitCode) {
    gQuitWaiting = true;
    gQuitCode = exitCode;
}

MessageResult DefaultWindowProcedure(WindowHandle window, uint32_t message, MessageWord /*wParam*/,
                                     MessageLong /*lParam*/) {
    if (message == kMsgClose) DestroyAppWindow(window);
    return 0;
}

bool GetWindowClientRect(WindowHandle window, WindowRect* rect) {
    const int slot = WindowSlotOf(window);
    WindowRect client;
    // Asks the back end for the area the window has now instead of using the size kept in the
    // record.
    if (slot < 0 || !rect || !WindowBackEndClientArea(slot, &client)) return false;
    *rect = WindowRect{0, 0, client.Width(), client.Height()};
    return true;
}

bool ClientPointToScreen(WindowHandle window, WindowPoint* point) {
    const int slot = WindowSlotOf(window);
    WindowRect client;
    if (slot < 0 || !point || !WindowBackEndClientArea(slot, &client)) return false;
    // With the client area at (100, 50), the point (5, 7) becomes (105, 57).
    point->x += client.left;
    point->y += client.top;
    return true;
}

int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t type) {
    if (!text) text = "";
    if (!caption) caption = "";
    std::fprintf(stderr, "%s: %s\n", caption, text);
    // Flushed before the box opens, because the next call may not return until the box is
    // dismissed.
    std::fflush(stderr);
    // A null or dead owner becomes slot -1, a box without an owner.
    WindowBackEndShowMessageBox(WindowSlotOf(owner), text, caption, type);
    return kMessageBoxResultOk;
}

void ReleaseWindowSystem() {
    for (int i = 0; i < kMaxWindows; ++i) {
        // The back end lets go of the window before its record is cleared, and no procedure is
        // called.
        if (gWindows[i].alive) WindowBackEndDestroyWindow(i);
        gWindows[i] = NativeWindow{};
    }
    // The atom counter is not reset, so classes registered after this get new atoms.
    for (ClassSlot& slot : gClasses) slot = ClassSlot{};
    gHead = 0;
    gCount = 0;
    gQuitWaiting = false;
    gQuitCode = 0;
    gActiveSlot = -1;
    if (gCursorCounter != 0) {
        gCursorCounter = 0;
        WindowBackEndSetCursorVisible(true);
    }
    // Last, because the steps above still call the back end.
    WindowBackEndRelease();
}
