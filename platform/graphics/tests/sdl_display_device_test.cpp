// The SDL back end of the display device, on a private X server (skipped where Xvfb is not
// installed): full screen shows the hidden game window and gives it back on restore, a frame
// reaches it, and a driver GUID no SDL display has is refused.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/graphics/display_device.h"
#include "platform/graphics/graphics_constants.h"
#include "platform/window/sdl/sdl_window_access.h"
#include "platform/window/tests/xvfb_server.h"
#include "platform/window/window.h"

namespace {

class SdlDisplayDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display_ = server_.Start("1280x1024x24"); }
    static void TearDownTestSuite() {
        ReleaseWindowSystem();
        server_.Stop();
    }
    void SetUp() override {
        if (display_.empty()) GTEST_SKIP() << "no Xvfb to give the test a display";
        ReleaseWindowSystem();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("DISPLAY", display_.c_str(), 1);
        WindowClass windowClass;
        windowClass.procedure = DefaultWindowProcedure;
        windowClass.className = "Game Window";
        ASSERT_NE(RegisterWindowClass(windowClass), 0);
    }
    void TearDown() override {
        if (device) device->Release();
        ReleaseWindowSystem();
    }

    static inline XvfbServer server_;
    static inline std::string display_;
    DisplayDevice* device = nullptr;
};

TEST_F(SdlDisplayDeviceTest, FullScreenShowsTheHiddenWindowAndRestoreGivesItBack) {
    // As the game creates it: a pop-up of the mode's size, not visible.
    const WindowHandle window =
        CreateAppWindow(0, "Game Window", "Quorvik", kWindowStylePopup, 0, 0, 640, 480, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SDL_Window* sdlWindow = SdlWindowOf(window);
    ASSERT_NE(sdlWindow, nullptr);
    EXPECT_FALSE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_SHOWN);

    ASSERT_EQ(CreateDisplayDevice(nullptr, &device), kGraphicsOk);
    EXPECT_EQ(device->DisplayIndex(), 0);
    ASSERT_EQ(device->SetCooperativeLevel(window, kCoopExclusive | kCoopFullScreen), kGraphicsOk);
    const Uint32 flags = SDL_GetWindowFlags(sdlWindow);
    EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
    EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    EXPECT_EQ(GetActiveAppWindow(), window);
    EXPECT_EQ(SDL_GetWindowDisplayIndex(sdlWindow), 0);

    // A frame of the mode reaches the window.
    ASSERT_EQ(device->SetDisplayMode(640, 480, 16, 0, 0), kGraphicsOk);
    SurfaceDesc desc;
    desc.size = sizeof desc;
    desc.flags = kDescCaps | kDescBackBufferCount;
    desc.caps = kCapsPrimarySurface | kCapsFlip | kCapsComplex | kCaps3DDevice;
    desc.backBufferCount = 1;
    Surface* primary = nullptr;
    ASSERT_EQ(device->CreateSurface(&desc, &primary), kGraphicsOk);
    EXPECT_EQ(primary->Flip(nullptr, 0), kGraphicsOk);
    primary->Release();

    ASSERT_EQ(device->RestoreDisplayMode(), kGraphicsOk);
    EXPECT_FALSE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The game's window may be destroyed before the display device is released (a close, or a failed
// set-up): the frame's renderer goes with the window, and nothing is freed twice afterwards.
TEST_F(SdlDisplayDeviceTest, AWindowDestroyedBeforeTheDeviceTakesItsRendererAlong) {
    const WindowHandle window = CreateAppWindow(0, "Game Window", "Quorvik", kWindowStyleOverlapped, 0, 0, 320, 240,
                                                nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SDL_Window* sdlWindow = SdlWindowOf(window);
    ASSERT_NE(sdlWindow, nullptr);
    ASSERT_EQ(CreateDisplayDevice(nullptr, &device), kGraphicsOk);
    ASSERT_EQ(device->SetCooperativeLevel(window, kCoopNormal), kGraphicsOk);
    SurfaceDesc desc;
    desc.size = sizeof desc;
    desc.flags = kDescCaps;
    desc.caps = kCapsPrimarySurface;
    Surface* primary = nullptr;
    ASSERT_EQ(device->CreateSurface(&desc, &primary), kGraphicsOk);
    desc.flags = kDescCaps | kDescWidth | kDescHeight;
    desc.caps = kCapsOffscreenPlain | kCaps3DDevice;
    desc.width = 320;
    desc.height = 240;
    Surface* back = nullptr;
    ASSERT_EQ(device->CreateSurface(&desc, &back), kGraphicsOk);
    Clipper* clipper = nullptr;
    ASSERT_EQ(device->CreateClipper(0, &clipper), kGraphicsOk);
    clipper->SetWindow(0, window);
    primary->SetClipper(clipper);
    EXPECT_EQ(primary->Blt(nullptr, back, nullptr, kBltWait), kGraphicsOk);
    ASSERT_NE(SDL_GetRenderer(sdlWindow), nullptr);

    ASSERT_TRUE(DestroyAppWindow(window));
    EXPECT_EQ(primary->Blt(nullptr, back, nullptr, kBltWait), kGraphicsOk);  // shows nowhere
    clipper->Release();
    back->Release();
    primary->Release();
    device->Release();
    device = nullptr;
}

TEST_F(SdlDisplayDeviceTest, AGuidNoDisplayHasIsRefused) {
    // Opening the window starts SDL video, as the game's window does before the renderer runs.
    ASSERT_NE(CreateAppWindow(0, "Game Window", "Quorvik", kWindowStylePopup, 0, 0, 64, 48, nullptr, nullptr,
                              nullptr),
              nullptr);
    const Guid unknown{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    EXPECT_EQ(CreateDisplayDevice(&unknown, &device), kGraphicsFailed);
    EXPECT_EQ(device, nullptr);
    const Guid zero{};
    ASSERT_EQ(CreateDisplayDevice(&zero, &device), kGraphicsOk);
    EXPECT_EQ(device->DisplayIndex(), 0);
}

}  // namespace
