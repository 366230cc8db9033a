#include "platform/window/sdl/sdl_video.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/window/gamepad_layout.h"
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

// A request failed. Xlib's own handler would end the process with a failure, before the program
// could save anything; a request about one of our windows that another client destroyed (a
// crashed compositor, `xdotool windowclose`) instead closes that window as its close box would.
// Anything else is reported and the program goes on.
int OnXError(::Display*, XErrorEvent* error) {
    static int reported = 0;
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) && SdlXResourceGone(error->resourceid)) {
        if (reported++ == 0) std::fprintf(stderr, "Quorvik: another program destroyed the game window; closing\n");
        // Found gone by a request of the GL driver's, in the middle of drawing on it: the driver
        // goes on with the window's garbage size and can crash, so the program ends here as when
        // the display goes away (the table saved first). Found by the window back end's own
        // question, the window closes as its close box would.
        if (!SdlProbingWindow() && gDisplayLost) {
            gDisplayLost();
            std::_Exit(0);
        }
        return 0;
    }
    if (reported < 3) {
        ++reported;
        std::fprintf(stderr, "Quorvik: an X request failed (error %d, request %d, resource 0x%lx)\n",
                     error->error_code, error->request_code, error->resourceid);
    }
    return 0;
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
            if (driver && std::strcmp(driver, "x11") == 0) {
                XSetIOErrorHandler(OnDisplayConnectionLost);
                XSetErrorHandler(OnXError);
            }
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

static_assert(int{SDL_CONTROLLER_BUTTON_A} == int{kPadButtonA} && int{SDL_CONTROLLER_BUTTON_START} == int{kPadButtonStart} &&
                  int{SDL_CONTROLLER_BUTTON_DPAD_RIGHT} == int{kPadButtonRight},
              "the game-controller layout numbers its buttons as SDL does");

namespace {
bool gKeysLatched[SDL_NUM_SCANCODES] = {};
bool gKeysSwitching[SDL_NUM_SCANCODES] = {};  // held as the full-screen switch (SdlLatchKey)

constexpr int kMaxGamepads = 4;
SDL_GameController* gPads[kMaxGamepads] = {};
uint32_t gPadButtonsLatched = 0;
bool gPadsStarted = false;

int16_t Furthest(int16_t a, int16_t b) {
    const int magnitudeA = a < 0 ? -a : a, magnitudeB = b < 0 ? -b : b;
    return magnitudeB > magnitudeA ? b : a;
}
}  // namespace

void SdlLatchKey(int scancode, bool fullScreenSwitch, bool repeat) {
    if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return;
    if (!repeat) gKeysSwitching[scancode] = fullScreenSwitch;
    if (!gKeysSwitching[scancode]) gKeysLatched[scancode] = true;
}

void SdlKeyReleased(int scancode) {
    if (scancode > 0 && scancode < SDL_NUM_SCANCODES) gKeysSwitching[scancode] = false;
}

bool SdlKeyIsSwitch(int scancode) { return scancode > 0 && scancode < SDL_NUM_SCANCODES && gKeysSwitching[scancode]; }

void SdlTakeLatchedKeys(bool* pressed, int count) {
    for (int i = 0; i < count; ++i) pressed[i] = i < SDL_NUM_SCANCODES && gKeysLatched[i];
    std::memset(gKeysLatched, 0, sizeof gKeysLatched);
}

bool SdlStartGamepads() {
    if (gPadsStarted) return true;
    if (!SdlVideoReady()) return false;
    // The pads' state is kept whether or not a window has the focus; the input device reads it
    // only while the game window is active.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "Quorvik: gamepads cannot be used (%s)\n", SDL_GetError());
        return false;
    }
    gPadsStarted = true;
    return true;
}

void SdlGamepadAdded(int deviceIndex) {
    if (!gPadsStarted || !SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* pad : gPads) {
        if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;  // open already
    }
    for (SDL_GameController*& pad : gPads) {
        if (pad) continue;
        pad = SDL_GameControllerOpen(deviceIndex);
        return;
    }
}

void SdlGamepadRemoved(int instanceId) {
    for (SDL_GameController*& pad : gPads) {
        if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == instanceId) {
            SDL_GameControllerClose(pad);
            pad = nullptr;
        }
    }
}

void SdlLatchGamepadButton(int button) {
    if (button >= 0 && button < 32) gPadButtonsLatched |= 1u << button;
}

void SdlTakeGamepads(int16_t* leftX, int16_t* leftY, int16_t* rightTrigger, uint32_t* buttons, int* connected) {
    *leftX = *leftY = *rightTrigger = 0;
    *buttons = gPadButtonsLatched;
    *connected = 0;
    gPadButtonsLatched = 0;
    for (SDL_GameController* pad : gPads) {
        if (!pad) continue;
        ++*connected;
        *leftX = Furthest(*leftX, SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
        *leftY = Furthest(*leftY, SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
        *rightTrigger = Furthest(*rightTrigger, SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1; ++b) {
            if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b))) *buttons |= 1u << b;
        }
    }
    if (*connected == 0) *buttons = 0;
}

void SdlCloseGamepads() {
    for (SDL_GameController*& pad : gPads) {
        if (pad) SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    gPadButtonsLatched = 0;
}
