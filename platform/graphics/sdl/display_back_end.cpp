// The SDL presentation back end: the back buffer is shown in the game window, scaled to the largest
// area of its own shape that the window's drawable holds, black bars around it: a window of the
// picture's size shows it pixel for pixel, a window resized by its edges or covering a display
// (full screen, Alt+Enter) shows it larger. Full screen moves the window onto the device's display
// and makes it cover that display's desktop as it is (no mode change). The renderer works at the
// window's drawable size, so on a HiDPI screen the picture is sharp and fills the client area.
#include "platform/graphics/display_back_end.h"

#include <SDL.h>

#include "platform/graphics/picture_fit.h"
#include "platform/window/sdl/sdl_window_access.h"
#include "platform/window/window.h"

namespace {

struct SdlPresenter {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
    raster::PixelFormat textureFormat = raster::PixelFormat::Rgb565;
    WindowHandle fullScreenWindow = nullptr;  // the window taken over, given back on restore
    uint32_t modeWidth = 0, modeHeight = 0;
};

SdlPresenter presenter;

void DropTexture() {
    if (presenter.texture) SDL_DestroyTexture(presenter.texture);
    presenter.texture = nullptr;
    presenter.textureWidth = presenter.textureHeight = 0;
}

void DropRenderer() {
    if (SdlWindowLost(presenter.window)) {
        // Destroying them would draw on a window that no longer exists.
        presenter.texture = nullptr;
        presenter.renderer = nullptr;
    }
    DropTexture();
    if (presenter.renderer) SDL_DestroyRenderer(presenter.renderer);
    presenter.renderer = nullptr;
    presenter.window = nullptr;
}

// A renderer must be destroyed before its window (SDL frees what the renderer still needs with
// the window): the window back end tells us before it destroys one.
void WindowGoingAway(SDL_Window* window) {
    if (window == presenter.window) DropRenderer();
}

// The renderer of the game window, made on first use. SDL may make the native window anew for it.
bool EnsureRenderer(WindowHandle handle) {
    SDL_Window* window = SdlWindowOf(handle);
    if (presenter.renderer && presenter.window == window) return true;
    DropRenderer();
    if (!window) return false;
    SetSdlWindowGoingAway(WindowGoingAway);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    presenter.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!presenter.renderer) presenter.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!presenter.renderer) return false;
    presenter.window = window;
    SdlWindowRemade(handle);
    return true;
}

}  // namespace

bool GraphicsBackEndCallFails(GraphicsCall) { return false; }
bool GraphicsBackEndSkipsDrawing() { return false; }
raster::PixelFormat GraphicsBackEndPixelFormat() { return raster::PixelFormat::Rgb565; }
bool GraphicsBackEndOffersPlainZBuffer() { return true; }

void GraphicsBackEndDesktopSize(int displayIndex, uint32_t* width, uint32_t* height) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(displayIndex, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        *width = static_cast<uint32_t>(mode.w);
        *height = static_cast<uint32_t>(mode.h);
    } else {
        *width = 640;
        *height = 480;
    }
}

// A desktop full-screen window covers the display it lies on, so the window is first centred on
// the chosen display. A hidden window keeps the full-screen request until it is shown.
GraphicsResult GraphicsBackEndSetCooperativeLevel(WindowHandle window, bool fullScreen, int displayIndex) {
    SDL_Window* sdlWindow = SdlWindowOf(window);
    if (window && !sdlWindow) return kInvalidParams;
    if (sdlWindow && fullScreen) {
        const int displays = SDL_GetNumVideoDisplays();
        const int display = displayIndex >= 0 && displayIndex < displays ? displayIndex : 0;
        SDL_SetWindowPosition(sdlWindow, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        SetAppWindowFullScreen(window, true);
        presenter.fullScreenWindow = window;
    }
    return kGraphicsOk;
}

void GraphicsBackEndSetDisplayMode(uint32_t width, uint32_t height) {
    presenter.modeWidth = width;
    presenter.modeHeight = height;
}

namespace {

// Gives the desktop back to the window that was taken over, if it still exists (looked up by
// its handle: the SDL window of a destroyed one is gone).
void LeaveFullScreen() {
    SetAppWindowFullScreen(presenter.fullScreenWindow, false);
    presenter.fullScreenWindow = nullptr;
}

}  // namespace

void GraphicsBackEndRestoreDisplayMode() {
    presenter.modeWidth = presenter.modeHeight = 0;
    LeaveFullScreen();
}

void GraphicsBackEndPresent(WindowHandle window, const uint16_t* pixels, int width, int height, int pitch,
                    raster::PixelFormat format, const PixelRect&) {
    if (!pixels || width <= 0 || height <= 0) return;
    if (SdlWindowLost(SdlWindowOf(window))) return;  // destroyed by another client: it closes next
    if (!EnsureRenderer(window)) return;
    if (!presenter.texture || presenter.textureWidth != width || presenter.textureHeight != height ||
        presenter.textureFormat != format) {
        DropTexture();
        const Uint32 sdlFormat =
            format == raster::PixelFormat::Rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
        presenter.texture = SDL_CreateTexture(presenter.renderer, sdlFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!presenter.texture) return;
        presenter.textureWidth = width;
        presenter.textureHeight = height;
        presenter.textureFormat = format;
    }
    SDL_UpdateTexture(presenter.texture, nullptr, pixels, pitch);

    // The drawable size is in real pixels (larger than the window's size on a HiDPI screen).
    int outputWidth = 0, outputHeight = 0;
    if (SDL_GetRendererOutputSize(presenter.renderer, &outputWidth, &outputHeight) != 0 || outputWidth <= 0 ||
        outputHeight <= 0) {
        return;
    }
    const PixelRect fit = FitPictureKeepingShape(outputWidth, outputHeight, width, height);
    const SDL_Rect target{fit.left, fit.top, fit.right - fit.left, fit.bottom - fit.top};
    SDL_SetRenderDrawColor(presenter.renderer, 0, 0, 0, 255);
    SDL_RenderClear(presenter.renderer);
    SDL_RenderCopy(presenter.renderer, presenter.texture, nullptr, &target);
    SDL_RenderPresent(presenter.renderer);
}

void GraphicsBackEndRelease() {
    LeaveFullScreen();
    DropRenderer();
}
