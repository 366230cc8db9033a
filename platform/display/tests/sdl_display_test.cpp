// SDL display enumeration: nothing without a display device; the X server's screen with one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display/display_driver.h"
#include "platform/window/tests/xvfb_server.h"
#include "platform/window/window.h"

namespace {
int32_t CountDriver(const Guid*, const char*, const char*, void* context) {
    ++*static_cast<int*>(context);
    return kDisplayListContinue;
}
// Keeps every mode as reported, with no filter of its own.
int32_t KeepMode(const DisplayModeInfo* mode, void* context) {
    static_cast<std::vector<std::string>*>(context)->push_back(std::to_string(mode->width) + "x" +
                                                               std::to_string(mode->height));
    return kDisplayListContinue;
}
}  // namespace

TEST(SdlDisplayTest, NoDisplayDeviceReportsTheFailure) {
    // Video that is already running would keep its old connection, so it is shut down before the
    // environment changes.
    ReleaseWindowSystem();
    // Holds SDL to X11; with DISPLAY unset there is then no server to reach, even on a machine
    // with a desktop.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    int count = 0;
    // Keeps whatever the failed start writes to stderr out of the test's output.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ListDisplayDrivers(CountDriver, &count, 7), kDisplayErrNoSupport);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(count, 0);
    DisplayDriver* driver = nullptr;
    EXPECT_EQ(CreateDisplayDriver(nullptr, &driver), kDisplayErrNoSupport);
    ReleaseWindowSystem();
}

TEST(SdlDisplayTest, ListsTheScreenOfAnXServer) {
    XvfbServer server;
    const std::string display = server.Start("1280x1024x24");
    // An empty name means that no server came up; the test is skipped, not failed.
    if (display.empty()) GTEST_SKIP() << "no Xvfb to give the test a display";
    ReleaseWindowSystem();
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", display.c_str(), 1);
    int count = 0;
    EXPECT_EQ(ListDisplayDrivers(CountDriver, &count, 7), kDisplayOk);
    EXPECT_EQ(count, 1);
    DisplayDriver* driver = nullptr;
    ASSERT_EQ(CreateDisplayDriver(nullptr, &driver), kDisplayOk);
    std::vector<std::string> modes;
    driver->EnumModes(0, KeepMode, &modes);
    // The 1280 x 1024 screen takes 1280 x 960, but 1400 x 1050 is too wide.
    EXPECT_EQ(modes, (std::vector<std::string>{"640x480", "800x600", "1024x768", "1152x864", "1280x960"}));
    driver->Release();
    // Comes before the end of the scope, so video is shut down while `server` still exists.
    ReleaseWindowSystem();
}
