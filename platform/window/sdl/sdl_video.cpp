#include "platform/window/sdl/sdl_video.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/window/window.h"

namespace {
enum class VideoState { NotTried, Running, Unavailable };
VideoState gState = VideoState::NotTried;
DisplayLostHandler gDisplayLost = nullptr;

// The X connection is gone for good (the server ended): Xlib would end the process with a failure
// as soon as this returns, so the program's handler runs first and ends it in its own way.
int OnDisplayConnectionLost(::Display*) {
    std::fprintf(stderr, "Quorvik: the display went away\n");
    if (gDisplayLost) gDisplayLost();
    std::_Exit(1);
}
}  // namespace

void SetDisplayLostHandler(DisplayLostHandler handler) { gDisplayLost = handler; }

bool SdlVideoReady() {
    if (gState == VideoState::NotTried) {
        // Closing the last window is the program's business (kMsgClose); SDL_QUIT then only
        // stands for a signal such as Ctrl+C at the terminal.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            gState = VideoState::Running;
            const char* driver = SDL_GetCurrentVideoDriver();
            if (driver && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(OnDisplayConnectionLost);
        } else {
            gState = VideoState::Unavailable;
            std::fprintf(stderr, "Quorvik: no video device, so no window or message box can be shown (%s)\n",
                         SDL_GetError());
        }
    }
    return gState == VideoState::Running;
}

void SdlVideoRelease() {
    if (gState == VideoState::Unavailable) gState = VideoState::NotTried;
}

namespace {
uint8_t gLatchedButtons = 0;
}  // namespace

void SdlLatchMouseButton(int sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: gLatchedButtons |= 1; break;
        case SDL_BUTTON_RIGHT: gLatchedButtons |= 2; break;
        case SDL_BUTTON_MIDDLE: gLatchedButtons |= 4; break;
        case SDL_BUTTON_X1: gLatchedButtons |= 8; break;
        default: break;
    }
}

uint8_t SdlTakeLatchedMouseButtons() {
    const uint8_t latched = gLatchedButtons;
    gLatchedButtons = 0;
    return latched;
}
