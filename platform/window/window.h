#pragma once
// The window system: what the game and the setup tool may call, one operation for each platform
// call they make, with the platform's values. One thread; one queue of messages per program,
// drained by the program's own loop; each window's procedure runs on that thread.
//
// Back ends, chosen at link time: quorvik_window_sdl (real windows and events through SDL2, video
// started on first use) and quorvik_window_headless (no display; events scripted by a test through
// HeadlessEvents, platform/window/headless/headless_events.h).

#include <cstdint>

#include "platform/window/window_class.h"
#include "platform/window/window_handle.h"
#include "platform/window/window_message.h"
#include "platform/window/window_point.h"
#include "platform/window/window_rect.h"

// Window styles (platform values). A captioned style gets a frame around its client area; a
// pop-up has none, so its outer size is its client size.
constexpr uint32_t kWindowStyleOverlapped = 0x00000000;
constexpr uint32_t kWindowStylePopup = 0x80000000;
constexpr uint32_t kWindowStyleVisible = 0x10000000;
constexpr uint32_t kWindowStyleClipChildren = 0x02000000;
constexpr uint32_t kWindowStyleCaption = 0x00C00000;
constexpr uint32_t kWindowStyleSysMenu = 0x00080000;
constexpr uint32_t kWindowStyleThickFrame = 0x00040000;
constexpr uint32_t kWindowStyleMinimizeBox = 0x00020000;
constexpr uint32_t kWindowStyleMaximizeBox = 0x00010000;
constexpr uint32_t kWindowExStyleAppWindow = 0x00040000;

// The frame a captioned window gets: its edges and its title bar, in pixels. Window sizes given to
// CreateAppWindow are outer sizes; the client area is what lies inside this frame.
constexpr int32_t kFrameEdge = 3;
constexpr int32_t kFrameCaption = 22;
constexpr int32_t kFrameThickEdge = 4;  // added on every side for kWindowStyleThickFrame
constexpr int32_t kFrameMenu = 20;

// Position or size left to the system (then: a 640 x 480 client area centred on the desktop).
constexpr int32_t kUseDefault = INT32_MIN;

// ShowAppWindow commands.
constexpr int kShowHide = 0;
constexpr int kShowNormal = 1;
constexpr int kShowNoActivate = 4;
constexpr int kShowShow = 5;

// GetScreenMetric indices.
constexpr int kMetricScreenWidth = 0;
constexpr int kMetricScreenHeight = 1;

// PeekWindowMessage flags.
constexpr uint32_t kPeekNoRemove = 0;
constexpr uint32_t kPeekRemove = 1;

// ShowMessageBox types and results.
constexpr uint32_t kMessageBoxOk = 0x00;
constexpr uint32_t kMessageBoxIconError = 0x10;
constexpr uint32_t kMessageBoxIconWarning = 0x30;
constexpr uint32_t kMessageBoxIconInformation = 0x40;
constexpr int kMessageBoxResultOk = 1;

// Messages the queue holds at most; a post to a full queue fails, and input that finds it full is
// dropped (the newest is lost, never an older one).
constexpr int kMessageQueueCapacity = 512;

// Registers a class by name; returns its non-zero atom, or 0 when the name or the procedure is
// missing, the name is taken, or the class table (8 classes) is full.
uint16_t RegisterWindowClass(const WindowClass& windowClass);

// Forgets a class; false when no such class is registered or a window of it still exists.
bool UnregisterWindowClass(const char* className, InstanceHandle instance);

// Grows `rect`, a wanted client area, to the outer rectangle of a window of that style: the frame
// of the style is added on each side (nothing for a pop-up). False for a null rectangle.
bool AdjustWindowRectForStyle(WindowRect* rect, uint32_t style, bool hasMenu, uint32_t exStyle);

// The desktop's size for kMetricScreenWidth / kMetricScreenHeight; 0 for other indices, or when
// there is no display.
int32_t GetScreenMetric(int index);

// Creates a top-level window of a registered class; x, y, width and height are the outer
// rectangle on the desktop (kUseDefault allowed). Sends kMsgCreate; shown and activated at once
// when the style has kWindowStyleVisible. Returns nullptr, with the reason on stderr, when the
// class is unknown, the size is beyond 16384, the window table (8 windows) is full, the procedure
// refuses kMsgCreate, or there is no video device. A window created without kWindowStyleVisible
// stays hidden (and inactive) until ShowAppWindow: a renderer that takes such a window over for
// full screen shows it that way, which also makes it the active window.
WindowHandle CreateAppWindow(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                             int32_t x, int32_t y, int32_t width, int32_t height, WindowHandle parent,
                             InstanceHandle instance, void* createParam);

// Destroys a window: sends kMsgDestroy to its procedure, then drops its waiting messages; the
// handle is invalid afterwards. False for a window that does not exist or is already being destroyed.
bool DestroyAppWindow(WindowHandle window);

// Shows (and, for kShowNormal / kShowShow, activates: kMsgActivate is posted) or hides a window.
// Returns whether it was visible before.
bool ShowAppWindow(WindowHandle window, int command);

// Makes a live window cover the whole desktop of the display it lies on (the desktop keeps its
// mode: no mode change), or gives it back the client area and place it had before. Its messages,
// activation and everything drawn for it stay as they are; the client area reported afterwards is
// the size the window really has. A hidden window takes the change when it is shown. True when the
// window exists (also when it already was in the asked state).
bool SetAppWindowFullScreen(WindowHandle window, bool fullScreen);

// Whether a live window covers its display (false for no window).
bool AppWindowFullScreen(WindowHandle window);

// Shows or hides the mouse cursor by a display counter: the cursor shows while the counter is at
// least 0. Returns the new counter.
int ShowMouseCursor(bool show);

// The active (foreground) window of this program, or nullptr.
WindowHandle GetActiveAppWindow();

// Whether `window` is a live window.
bool IsAppWindow(WindowHandle window);

// Looks for a waiting message for `window` (nullptr: any, including program messages) with a
// number in first..last (0, 0: any); with kPeekRemove it is taken. Events that arrived since the
// last look become messages first. A kMsgQuit from PostQuit is seen only when nothing else matches
// and the filter names no window. While nothing waits, may yield the processor for a fraction of
// a millisecond (so an idle loop does not spin a core). False when nothing matches.
bool PeekWindowMessage(WindowMessage* message, WindowHandle window, uint32_t first, uint32_t last,
                       uint32_t flags);

// Waits until an event may have arrived or `microseconds` have passed, whichever is first, so a
// loop with nothing to do until a known moment does not spin a core. May return early. The
// headless twin waits for nothing: it runs the idle handler (headless_events.h) once.
void WaitForWindowEvents(uint32_t microseconds);

// Takes the next matching message, waiting for one. Returns 1, 0 when it is kMsgQuit, or -1 when
// `window` is not a live window or no message can ever come (the headless twin with nothing
// scripted).
int GetWindowMessage(WindowMessage* message, WindowHandle window, uint32_t first, uint32_t last);

// For a key press that types characters: puts one kMsgChar per character right at the front of
// the queue, so each arrives next, before anything already waiting. True when it added any.
bool TranslateWindowMessage(const WindowMessage* message);

// Runs the window procedure of the message's window and returns its result; 0 for a program
// message or a window that no longer exists.
MessageResult DispatchWindowMessage(const WindowMessage* message);

// Appends a message to the queue. False when the queue is full or `window` is neither nullptr nor
// a live window.
bool PostWindowMessage(WindowHandle window, uint32_t message, MessageWord wParam, MessageLong lParam);

// Asks the message loop to end: a kMsgQuit with `exitCode` follows once no other message waits.
void PostQuit(int exitCode);

// The default handling of any message: kMsgClose destroys the window (which sends kMsgDestroy);
// every other message is ignored. Returns 0.
MessageResult DefaultWindowProcedure(WindowHandle window, uint32_t message, MessageWord wParam,
                                     MessageLong lParam);

// The client area's size as {0, 0, width, height}; false for a window that does not exist.
bool GetWindowClientRect(WindowHandle window, WindowRect* rect);

// Turns a point in client coordinates into desktop coordinates; false for no window.
bool ClientPointToScreen(WindowHandle window, WindowPoint* point);

// A modal message box with an OK button. The caption and text are always written to stderr as
// "caption: text" (so a player at a terminal sees them, and a box that cannot be shown is not
// lost); where a display exists the box is shown too, and the call returns when it is dismissed.
// Returns kMessageBoxResultOk.
int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t type);

// Called at most once, when the connection to the display is lost for good (the display server
// ended). No window call can work any more; the handler saves what must not be lost and ends the
// program (std::_Exit). If it returns, the program ends with exit code 1. The headless twin never
// loses its display.
using DisplayLostHandler = void (*)();
void SetDisplayLostHandler(DisplayLostHandler handler);

// Ends the window system: every window goes (without messages), the queue and the classes are
// emptied, the cursor counter is reset (SDL video, once started, runs on). Harmless when nothing was
// started or it was already ended.
void ReleaseWindowSystem();
