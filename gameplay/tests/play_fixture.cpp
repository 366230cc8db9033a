/*
 * Gives gameplay tests a loaded game on the headless platform and steps it one frame at a time.
 * SetUp puts globals back to their start values, opens the window and loads everything; StartGame
 * then begins play without the menu, and Frame handles queued input, moves the clock and runs the
 * play frame. A wave file written by a test has to be in place before the wave that reads it
 * begins.
 */
#include "gameplay/tests/play_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "gameplay/alien_wave.h"
#include "gameplay/play_frame.h"
#include "gameplay/play_state.h"
#include "platform/clock/headless/headless_clock.h"
#include "platform/graphics/headless/headless_display.h"
#include "platform/sound/headless/headless_sound.h"
#include "platform/sound/sound_buffer.h"
#include "platform/window/headless/headless_events.h"
#include "platform/window/window.h"
#include "render/render_globals.h"
#include "render/renderer.h"
#include "shell/main_window.h"
#include "shell/shell_globals.h"
#include "shell/startup_stages.h"

namespace {
// Replaces the linked folder Data/waves with a real one whose files link to the generated ones, so
// a test can replace a wave without touching the generated Data folder.
void OwnWaveFolder() {
    char target[4096] = {};
    // readlink adds no terminator; the zeroed buffer with one byte held back supplies it. A result
    // of 0 or less, as when the folder is already a real one, leaves everything as it is.
    const ssize_t n = readlink("Data/waves", target, sizeof target - 1);
    if (n <= 0) return;
    unlink("Data/waves");
    mkdir("Data/waves", 0755);
    for (int i = 1; i <= 49; ++i) {
        const std::string name = "/wave." + std::to_string(i);
        symlink((std::string(target) + name).c_str(), ("Data/waves" + name).c_str());
    }
}
}  // namespace

void PlayFixture::SetUp() {
    GameFolderTest::SetUp();
    OwnWaveFolder();
    HeadlessResetDisplay();
    ReleaseWindowSystem();
    HeadlessEvents::Reset();
    HeadlessClock::Reset();
    NextLightIndex = 0;
    PlayMode = Stopped;
    InPlay = 0;
    // The state a fresh program starts with, which a game never resets.
    GlobalScreenFade = ScreenFade{};
    GlobalWave.Init();
    GlobalWeapons = WeaponState{};
    // UpdateShip leaves this at 1 after a respawn, which would shorten the next test's first wait
    // by one update.
    GlobalShip.destroyedFrames = 0;

    MainWindowRect = WindowRect{0, 0, 640, 480};
    CreateMainWindow(1, nullptr);
    // A failure here leaves SetUp at once; GoogleTest then skips the test body but still runs
    // TearDown.
    ASSERT_EQ(CreateRender(MainWindow), 0);
    StartDevices();
    LoadEverything();
    HeadlessEvents::Deliver();
}

void PlayFixture::TearDown() {
    ReleaseEverything();
    ReleaseWindowSystem();
    HeadlessResetDisplay();
    PlayMode = Stopped;
    InPlay = 0;
    GameFolderTest::TearDown();
}

void PlayFixture::StartGame() {
    BeginWave(true);
    // Set directly instead of through ResumePlay, so the mode is Running whatever WindowInactive
    // says.
    PlayMode = Running;
    InPlay = 1;
}

void PlayFixture::Frame() {
    WindowMessage message;
    // The queue is emptied before PlayFrame, so input pushed ahead of this call is dispatched
    // before the frame it is meant for.
    while (PeekWindowMessage(&message, nullptr, 0, 0, kPeekRemove)) {
        TranslateWindowMessage(&message);
        DispatchWindowMessage(&message);
    }
    HeadlessClock::AdvanceMicroseconds(33333);
    PlayFrame();
}

void PlayFixture::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

bool PlayFixture::FramesUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        Frame();
    }
    // One more look after the last frame, so a condition that frame fulfilled still counts; a
    // limit of 0 just tests.
    return done();
}

void PlayFixture::MouseFrame(int dx, bool button) {
    if (dx) HeadlessEvents::PushMouseMove(dx, 0);
    uint8_t buttons[4];
    HeadlessEvents::MouseButtons(buttons);
    // Only a change is queued, so passing true frame after frame holds the button down.
    if ((buttons[0] != 0) != button) HeadlessEvents::PushMouseButton(0, button);
    Frame();
}

bool PlayFixture::UntilFormed() {
    return FramesUntil([] { return GlobalWave.phase == Formed; }, 400);
}

void PlayFixture::FinishFade() {
    while (GlobalScreenFade.FadePhase != FadeIdle) GlobalScreenFade.Run(FadeStep, 0);
}

std::string PlayFixture::WaveBytes(const Wave& wave) {
    std::string bytes;
    auto put = [&bytes](uint32_t value) {
        // Lowest byte first whatever the host: 0x12345678 is written as 78 56 34 12.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    uint32_t bits;
    std::memcpy(&bits, &wave.baseSpeed, 4);
    put(bits);
    std::memcpy(&bits, &wave.topSpeed, 4);
    put(bits);
    put(wave.fireMin);
    put(wave.fireMax);
    put(wave.diverFire);
    for (const auto& row : wave.cells) {
        for (uint32_t cell : row) put(cell);
    }
    return bytes;
}

void PlayFixture::WriteWave(int number, const Wave& wave) {
    WriteWaveBytes(number, WaveBytes(wave));
}

void PlayFixture::WriteWaveBytes(int number, const std::string& bytes) {
    const std::string path = "Data/waves/wave." + std::to_string(number);
    // The path may be a link to the generated file; removing it first makes the write create a new
    // file instead of changing the generated one.
    unlink(path.c_str());
    WriteFile(path.c_str(), bytes);
}

bool PlayFixture::Played(SoundEffect& effect) {
    if (!effect.buffer) return false;
    uint32_t status = 0;
    effect.buffer->GetStatus(&status);
    if (!(status & kSoundStatusPlaying)) return false;
    // Play it out: its last frames are mixed, after which it stands silent at its start again.
    const uint32_t bytes = effect.description.bufferBytes;
    // Ending the sound here makes the answer true once per playing, so a test can tell a second
    // playing from the first. A 1000-byte buffer jumps to 984.
    effect.buffer->SetCurrentPosition(bytes > 16 ? bytes - 16 : 0);
    HeadlessSound::Mix(256);
    return true;
}
