#include "shell/game_main.h"

#include <cstdio>
#include <cstdlib>

#include "diag/allocation_tracker.h"
#include "frontend/front_end_frame.h"
#include "frontend/frontend_globals.h"
#include "gameplay/play_frame.h"
#include "input/input_globals.h"
#include "platform/window/window.h"
#include "render/renderer.h"
#include "scene/setup_file.h"
#include "shell/main_window.h"
#include "shell/shell_globals.h"
#include "shell/startup_stages.h"

volatile std::sig_atomic_t InterruptRequested = 0;

namespace {
constexpr char kSetupHint[] =
    "Choose the display settings first: ./play.sh runs the setup tool when Data/Setup.vlf is missing, "
    "or run build/release/setup/setup from the game folder (quorvik-setup for an installed game).";

uint32_t MicrosecondsUntilDue() {
    const FrameTimer& timer = GlobalFrameTimer;
    const int64_t ahead = timer.nextDue - timer.now;
    if (ahead <= 0 || timer.frequency <= 0) return 0;
    const int64_t microseconds = ahead * 1000000 / timer.frequency;
    return static_cast<uint32_t>(microseconds < 100000 ? microseconds : 100000);
}

// The display went away for good, or another program destroyed the game window while it was being
// drawn on: no window call can be trusted any more, so the table is saved (as at any other end) and
// the program ends at once.
void OnDisplayLost() {
    if (StartupComplete) GlobalHighScoreTable.Save();
    std::_Exit(0);
}

void StartUp(InstanceHandle instance) {
    SetupRecord setup;
    if (!ReadSetupFile(kSetupFilePath, &setup)) {
        ShowMessageBox(nullptr, "Please run Setup.exe before running the game.", "Could Not Load Setup.vlf",
                       kMessageBoxOk);
        std::fprintf(stderr, "%s\n", kSetupHint);
        QuitRequested = 1;
        ReleaseEverything();
        return;
    }
    MainWindowRect = WindowRect{0, 0, setup.width, setup.height};
    CreateMainWindow(static_cast<uint8_t>(setup.windowed & 0xFF), instance);

    const int32_t code = CreateRender(MainWindow);
    if (code != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "CreateRender() Failed - Error Code: %d", code);
        ShowMessageBox(MainWindow, text, "Error", kMessageBoxOk);
        QuitRequested = 1;
    }
    StartDevices();
    if (QuitRequested == 0) {
        LoadEverything();
        GlobalFrameTimer.Start(30);
        GlobalScreenFade.Run(FadeInStart, 0);
        StartupComplete = 1;
    } else {
        ReleaseEverything();
    }
}
}  // namespace

int GameMain(InstanceHandle instance) {
    QuitRequested = 0;
    MainInstance = instance;
    SetDisplayLostHandler(OnDisplayLost);
    StartUp(instance);

    WindowMessage message;
    MessageWord lastWParam = 0;
    bool closePosted = false;
    while (QuitRequested == 0) {
        if (InterruptRequested && !closePosted) {
            closePosted = PostWindowMessage(MainWindow, kMsgClose, 0, 0);
        }
        if (PeekWindowMessage(&message, MainWindow, 0, 0, kPeekNoRemove)) {
            if (GetWindowMessage(&message, MainWindow, 0, 0) < 0) continue;
            lastWParam = message.wParam;
            TranslateWindowMessage(&message);
            DispatchWindowMessage(&message);
            continue;
        }
        // A window that went away without its destruction reaching us leaves nothing to wait
        // for: end as the close box would.
        if (!IsAppWindow(MainWindow)) {
            ReleaseEverything();
            QuitRequested = 1;
            continue;
        }
        if (GlobalFrameTimer.IsFrameDue()) {
            if (InPlay) {
                PlayFrame();
            } else {
                FrontEndFrame();
            }
            GlobalMouse.EndFrame();
        } else {
            // Nothing to do until the next frame is due or a message arrives: wait for whichever
            // comes first instead of spinning a core. A message still wakes the loop at once.
            WaitForWindowEvents(MicrosecondsUntilDue());
        }
    }

    if (StartupComplete) {
        GlobalHighScoreTable.Save();
        GlobalHighScoreTable.ReleaseRows();
    }
    AllocationTracker::Report();
    return static_cast<int>(lastWParam);
}
