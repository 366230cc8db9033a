// The player's hand on the SDL back end: a private X server, a second connection to it that fakes
// the pointer, the button and the keys with XTest, and a window of its own to take the focus.

#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/input/tests/player_hand.h"
#include "platform/window/sdl/sdl_window_access.h"
#include "platform/window/tests/xvfb_server.h"
#include "platform/window/window.h"

// Xlib's macros (None, Bool, Status) stay out of the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {
XvfbServer gServer;
Display* gDisplay = nullptr;
Window gOther = 0;

void Flush() { XSync(gDisplay, False); }
}  // namespace

bool HandStart() {
    const std::string& name = gServer.Start("1024x768x24");
    if (name.empty()) return false;
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", name.c_str(), 1);
    if (!gDisplay) gDisplay = XOpenDisplay(name.c_str());
    return gDisplay != nullptr;
}

void HandOver(WindowHandle window) {
    int x = 0, y = 0, width = 0, height = 0;
    SDL_Window* sdl = SdlWindowOf(window);
    SDL_GetWindowPosition(sdl, &x, &y);
    SDL_GetWindowSize(sdl, &width, &height);
    XTestFakeMotionEvent(gDisplay, 0, x + width / 2, y + height / 2, 0);
    Flush();
    HandSettle();
}

void HandMove(int32_t dx, int32_t dy) {
    XTestFakeRelativeMotionEvent(gDisplay, dx, dy, 0);
    Flush();
}

void HandButton(bool down) {
    XTestFakeButtonEvent(gDisplay, 1, down ? True : False, 0);
    Flush();
}

void HandKey(uint32_t virtualKey, bool down) {
    const KeySym sym = XK_a + (virtualKey - 'A');
    XTestFakeKeyEvent(gDisplay, XKeysymToKeycode(gDisplay, sym), down ? True : False, 0);
    Flush();
}

void HandFocusAway() {
    if (!gOther) {
        gOther = XCreateSimpleWindow(gDisplay, DefaultRootWindow(gDisplay), 0, 0, 50, 50, 0, 0, 0);
        XMapWindow(gDisplay, gOther);
        Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    XSetInputFocus(gDisplay, gOther, RevertToParent, CurrentTime);
    Flush();
}

void HandFocusBack(WindowHandle window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(SdlWindowOf(window), &info)) return;
    XSetInputFocus(gDisplay, info.info.x11.window, RevertToParent, CurrentTime);
    Flush();
}

void HandSettle() {
    // The server has handled every request (Flush); its events reach SDL's connection soon after.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

void HandStop() {
    if (gOther) XDestroyWindow(gDisplay, gOther);
    gOther = 0;
    if (gDisplay) XCloseDisplay(gDisplay);
    gDisplay = nullptr;
}
