// The headless presentation back end: nothing is shown; the last presented picture is kept in
// memory for tests and tools, and tests may force set-up calls to fail.
#include "platform/graphics/display_back_end.h"

#include <cstring>

#include "diag/owned.h"
#include "platform/display/display_back_end.h"
#include "platform/graphics/headless/headless_display.h"
#include "platform/graphics/png_file.h"
#include "platform/window/window.h"

namespace {

// How one call is to fail: successesFirst is used up before failures starts to count.
struct FailurePlan {
    int successesFirst = 0;
    int failures = 0;   // -1: for ever
};

// Everything the back end remembers between calls. last.pixels points into frame, so the two have
// to change together.
struct HeadlessState {
    FailurePlan plans[static_cast<int>(GraphicsCall::Count)];
    raster::PixelFormat format = raster::PixelFormat::Rgb565;
    bool offerPlainZBuffer = true;
    bool skipDrawing = false;
    bool fullScreen = false;
    int displayIndex = 0;
    WindowHandle fullScreenWindow = nullptr;  // the window taken over, given back on restore
    OwnedArray<uint16_t> frame;
    size_t frameCapacity = 0;
    HeadlessFrame last;
};

// Built on first use, so callers need not care about the order in which static objects are
// initialised.
HeadlessState& State() {
    static HeadlessState state;
    return state;
}

}  // namespace

void HeadlessResetDisplay() {
    HeadlessState& s = State();
    for (FailurePlan& plan : s.plans) plan = FailurePlan{};
    s.format = raster::PixelFormat::Rgb565;
    s.offerPlainZBuffer = true;
    s.skipDrawing = false;
    s.fullScreen = false;
    s.displayIndex = 0;
    s.fullScreenWindow = nullptr;
    // Frees the pixels that earlier HeadlessLastFrame results point to; last is cleared below for
    // the same reason.
    s.frame.reset();
    s.frameCapacity = 0;
    s.last = HeadlessFrame{};
}

void HeadlessFailCall(GraphicsCall call, int successesFirst, int failures) {
    if (call >= GraphicsCall::Count) return;
    // A negative successesFirst counts as 0. A new plan replaces the old one, including whatever
    // was left of it.
    State().plans[static_cast<int>(call)] = FailurePlan{successesFirst < 0 ? 0 : successesFirst, failures};
}

void HeadlessUsePixelFormat(raster::PixelFormat format) { State().format = format; }
void HeadlessOfferPlainZBuffer(bool offer) { State().offerPlainZBuffer = offer; }
void HeadlessSkipDrawing(bool skip) { State().skipDrawing = skip; }
bool GraphicsBackEndSkipsDrawing() { return State().skipDrawing; }
// The record is copied but its pixels are not: the next present overwrites them, or frees them if
// it needs a larger buffer.
HeadlessFrame HeadlessLastFrame() { return State().last; }

bool HeadlessWriteFramePng(const char* path) {
    const HeadlessFrame& frame = State().last;
    if (!frame.pixels || !path) return false;
    OwnedArray<uint8_t> rgb = MakeOwnedArray<uint8_t>(static_cast<size_t>(frame.width) * frame.height * 3);
    if (!rgb) return false;
    uint8_t* out = rgb.get();
    for (int y = 0; y < frame.height; ++y) {
        // The pitch is in bytes and a pixel takes two, hence the half.
        const uint16_t* line = frame.pixels + y * (frame.pitch / 2);
        for (int x = 0; x < frame.width; ++x) {
            // The colour comes back with red in bits 16 to 23, green in 8 to 15 and blue in 0 to
            // 7; the three bytes are written in that order, as an RGB PNG row wants them.
            const uint32_t argb = raster::UnpackColour(frame.format, line[x]);
            *out++ = static_cast<uint8_t>(argb >> 16);
            *out++ = static_cast<uint8_t>(argb >> 8);
            *out++ = static_cast<uint8_t>(argb);
        }
    }
    return WritePngFile(path, rgb.get(), frame.width, frame.height);
}

// Asking uses up the plan, so an operation must ask just once per call. With successesFirst 2 and
// failures 1, the first two calls pass, the third fails, and later ones pass because failures is
// then 0.
bool GraphicsBackEndCallFails(GraphicsCall call) {
    if (call >= GraphicsCall::Count) return false;
    FailurePlan& plan = State().plans[static_cast<int>(call)];
    if (plan.failures == 0) return false;
    if (plan.successesFirst > 0) {
        --plan.successesFirst;
        return false;
    }
    // A negative count is not reduced, which is what makes -1 last for ever.
    if (plan.failures > 0) --plan.failures;
    return true;
}

raster::PixelFormat GraphicsBackEndPixelFormat() { return State().format; }
bool GraphicsBackEndOffersPlainZBuffer() { return State().offerPlainZBuffer; }

// The desktops are the headless display list's (HeadlessDisplays), so a device opened on the side
// display has that display's size.
void GraphicsBackEndDesktopSize(int displayIndex, uint32_t* width, uint32_t* height) {
    char name[128];
    int32_t w = 0, h = 0;
    // An index the display list does not know, or a size that is not positive, falls back to 640 x
    // 480, so callers always get a usable size.
    if (DisplayBackEndInfo(displayIndex, name, sizeof name, &w, &h) && w > 0 && h > 0) {
        *width = static_cast<uint32_t>(w);
        *height = static_cast<uint32_t>(h);
    } else {
        *width = 640;
        *height = 480;
    }
}

// Full screen takes the window over as the SDL twin does: it covers the desktop until the mode is
// restored.
GraphicsResult GraphicsBackEndSetCooperativeLevel(WindowHandle window, bool fullScreen, int displayIndex) {
    State().fullScreen = fullScreen;
    State().displayIndex = displayIndex;
    // The window is remembered only if it was really taken over; the call reports success either
    // way.
    if (fullScreen && SetAppWindowFullScreen(window, true)) State().fullScreenWindow = window;
    return kGraphicsOk;
}

// There is no mode to switch: the picture size arrives with each present.
void GraphicsBackEndSetDisplayMode(uint32_t, uint32_t) {}

void GraphicsBackEndRestoreDisplayMode() {
    SetAppWindowFullScreen(State().fullScreenWindow, false);
    State().fullScreenWindow = nullptr;
}

// The copy buffer grows only when a larger picture arrives, so steady play allocates nothing.
void GraphicsBackEndPresent(WindowHandle, const uint16_t* pixels, int width, int height, int pitch,
                    raster::PixelFormat format, const PixelRect& destination) {
    HeadlessState& s = State();
    const size_t needed = static_cast<size_t>(width) * height;
    // Leaves before anything is touched, so a skipped picture keeps the last one and is not
    // counted.
    if (!pixels || needed == 0 || s.skipDrawing) return;
    // Capacity is in pixels: after a 1280 x 720 picture (921600), one of 640 x 480 (307200) reuses
    // the buffer.
    if (needed > s.frameCapacity) {
        s.frame = MakeOwnedArray<uint16_t>(needed);
        s.frameCapacity = s.frame ? needed : 0;
        if (!s.frame) return;
    }
    for (int y = 0; y < height; ++y) {
        // Rows are packed in the copy, dropping any padding of the source. At width 640 and pitch
        // 2048 the source advances 1024 pixels a row and the copy 640, so the pitch recorded below
        // is width * 2.
        std::memcpy(s.frame.get() + static_cast<size_t>(y) * width, pixels + static_cast<size_t>(y) * (pitch / 2),
                    static_cast<size_t>(width) * 2);
    }
    s.last.pixels = s.frame.get();
    s.last.width = width;
    s.last.height = height;
    s.last.pitch = width * 2;
    s.last.format = format;
    s.last.destination = destination;
    s.last.fullScreen = s.fullScreen;
    s.last.displayIndex = s.displayIndex;
    ++s.last.count;
}

// The last picture stays readable after this; only HeadlessResetDisplay clears it.
void GraphicsBackEndRelease() {}
