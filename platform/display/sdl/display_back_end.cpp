// The SDL2 display back end: SDL's displays and their desktop modes.

#include <SDL.h>

#include <cstdio>

#include "platform/display/display_back_end.h"
#include "platform/window/sdl/sdl_video.h"

// Video that will not start and an SDL error both count as no display.
int DisplayBackEndCount() {
    if (!SdlVideoReady()) return 0;
    const int count = SDL_GetNumVideoDisplays();
    return count > 0 ? count : 0;
}

bool DisplayBackEndInfo(int index, char* name, size_t nameSize, int32_t* width, int32_t* height) {
    SDL_DisplayMode mode;
    // SDL itself rejects an index out of range, so the index needs no check here.
    if (!SdlVideoReady() || SDL_GetDesktopDisplayMode(index, &mode) != 0) return false;
    const char* displayName = SDL_GetDisplayName(index);
    // SDL may have no name for a display.
    std::snprintf(name, nameSize, "%s", displayName && displayName[0] ? displayName : "Display");
    *width = mode.w;
    *height = mode.h;
    return true;
}
