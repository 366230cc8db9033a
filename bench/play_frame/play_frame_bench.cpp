// The play frame, logic and drawing, on its busiest scene: a full formation of 50 with two divers,
// 14 of each kind of shot in flight with their lens flares, all 16 explosions with their shard
// bursts, the four capsules falling and the ship shield on. The scene is set up again before every
// frame (outside the timing), so every timed frame is the same busy one. The real game's start-up
// on the headless platform, at 640 x 480, 1280 x 960 and 1600 x 1200, drawn by 1, 2, 4, 8 or 16
// threads (the device's drawing threads, whatever QUORVIK_THREADS says).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gameplay/alien_wave.h"
#include "gameplay/explosions.h"
#include "gameplay/play_frame.h"
#include "gameplay/play_state.h"
#include "platform/graphics/headless/headless_display.h"
#include "platform/graphics/render_device.h"
#include "platform/window/headless/headless_events.h"
#include "platform/window/window.h"
#include "render/render_globals.h"
#include "render/renderer.h"
#include "shell/main_window.h"
#include "shell/shell_globals.h"
#include "shell/startup_stages.h"
#include "shell/tests/game_driver.h"

namespace {
constexpr int kBusyShots = 14;

// A wave file with every one of the 50 slots filled, all five kinds.
void WriteFullWave() {
    uint8_t bytes[460] = {};
    const float base = 0.3f, top = 0.9f;
    const uint32_t numbers[3] = {60, 120, 30};
    std::memcpy(bytes, &base, 4);
    std::memcpy(bytes + 4, &top, 4);
    std::memcpy(bytes + 8, numbers, 12);
    for (int cell = 0; cell < 50; ++cell) {
        const uint32_t kind = static_cast<uint32_t>(cell % 5 + 1);
        std::memcpy(bytes + 20 + 4 * cell, &kind, 4);
    }
    unlink("Data/waves");   // the linked folder is the generated one: write into a folder of our own
    mkdir("Data/waves", 0755);
    if (FILE* f = std::fopen("Data/waves/wave.1", "wb")) {
        std::fwrite(bytes, 1, sizeof bytes, f);
        std::fclose(f);
    }
}

// The real start-up in a temporary game folder; false when it fails.
bool StartUpGame(int width, int height, std::string* folder) {
    char pattern[] = "/tmp/quorvik-play-bench-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) return false;
    *folder = pattern;
    if (!PrepareGameData(QUORVIK_GAME_DATA) || !WriteGameSetup(1, width, height)) return false;
    WriteFullWave();
    HeadlessResetDisplay();
    ReleaseWindowSystem();
    HeadlessEvents::Reset();
    NextLightIndex = 0;
    MainWindowRect = WindowRect{0, 0, width, height};
    CreateMainWindow(1, nullptr);
    if (CreateRender(MainWindow) != 0) return false;
    StartDevices();
    LoadEverything();
    HeadlessEvents::Deliver();
    BeginWave(true);
    PlayMode = Running;
    InPlay = 1;
    return GlobalWave.alienCount == 50;
}

void ShutDownGame(const std::string& folder) {
    ReleaseEverything();
    ReleaseWindowSystem();
    HeadlessResetDisplay();
    PlayMode = Stopped;
    InPlay = 0;
    if (chdir("/tmp") == 0 && !folder.empty()) std::system(("rm -rf '" + folder + "'").c_str());
}

void Fly(Shot& shot, float x, float y, float z, float speed) {
    shot.state = ShotFlying;
    shot.instance.object.SetPosition(x, y, z);
    shot.instance.object.SetVelocity(0.0f, 0.0f, speed);
}

// The busiest scene, the same before every frame: nothing in it hits anything this frame.
void StageBusiestScene() {
    AlienWave& wave = GlobalWave;
    wave.phase = Formed;
    wave.aliensLeft = wave.alienCount;
    wave.diveTimer = 100000;
    wave.alienFireCounter = 0;
    wave.alienFireInterval = 100000;
    for (int k = 0; k < kAlienSlots; ++k) {
        Alien& alien = Aliens[k];
        alien.state = AlienState::InFormation;
        alien.instance.object.position = alien.home;
        alien.instance.Update();
    }
    for (int k = 48; k < 50; ++k) {
        Alien& diver = Aliens[k];
        diver.state = AlienState::Diving;
        diver.velocity.Set(0.0f, 0.0f, -1.0f, 0.0f);
        diver.instance.object.position.z = 95.0f;
    }
    wave.diverActive = 1;

    PlayerShip& ship = GlobalShip;
    ship.state = ShipState::Playing;
    ship.pendingHit = ship.blinking = ship.hidden = 0;
    ship.instance.object.SetPosition(0.0f, 0.0f, 0.0f);
    GlobalShipShield.state = ShieldShown;
    shieldFrames = 10;
    superPlasma = 1;
    powerLevel = 5;
    for (Shot* pool : {AlienShots, Lasers, PlasmaShots}) {
        for (int i = 0; i < kShotSlots; ++i) pool[i].state = ShotIdle;
    }
    for (int i = 0; i < kBusyShots; ++i) {
        const float x = -52.0f + 8.0f * static_cast<float>(i);
        Fly(AlienShots[i], x, 0.0f, 40.0f + static_cast<float>(i), -3.0f);
        Fly(Lasers[i], x + 2.0f, 0.0f, 160.0f + 3.0f * static_cast<float>(i), 4.0f);
        Fly(PlasmaShots[i], x + 4.0f, 4.0f, 170.0f + 2.0f * static_cast<float>(i), 4.0f);
    }
    for (int i = 0; i < kCapsuleKinds; ++i) {
        Capsules[i].state = CapsuleFalling;
        Capsules[i].instance.object.SetPosition(-40.0f + 25.0f * static_cast<float>(i), 0.0f, 60.0f);
    }
    StopExplosions();
    for (int i = 0; i < kExplosionSlots; ++i) {
        const Alien& alien = Aliens[i * 3];
        SpawnExplosion(alien.instance.model, alien.home.x, 2.0f, alien.home.z - 20.0f);
    }
    // A few frames into every burst, so shards and sparks have spread.
    for (int i = 0; i < kExplosionSlots; ++i) {
        for (int step = 0; step < 4; ++step) ExplosionParticles[i].Update();
        ExplosionParticles[i].UpdateMatrices();
    }
    GlobalScreenFade.FadeAlpha = 0.0f;
    GlobalScreenFade.FadePhase = FadeIdle;
    GlobalScreenFade.LastFadePhase = FadingIn;
    WaveBanner.showing = 0;
}

void BusiestPlayFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = width * 3 / 4;
    std::string folder;
    if (!StartUpGame(width, height, &folder)) {
        state.SkipWithError("the game did not start");
        ShutDownGame(folder);
        return;
    }
    const int threads = GlobalRenderer.device->SetDrawingThreads(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        StageBusiestScene();
        state.ResumeTiming();
        PlayFrame();
    }
    state.counters["ms_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height) + ", " + std::to_string(threads) +
                   (threads == 1 ? " thread" : " threads"));
    ShutDownGame(folder);
}

BENCHMARK(BusiestPlayFrame)
    ->Args({640, 1})
    ->Args({1280, 1})
    ->Args({1600, 1})
    ->Args({640, 2})
    ->Args({1280, 2})
    ->Args({1600, 2})
    ->Args({640, 4})
    ->Args({1280, 4})
    ->Args({1600, 4})
    ->Args({640, 8})
    ->Args({1280, 8})
    ->Args({1600, 8})
    ->Args({640, 16})
    ->Args({1280, 16})
    ->Args({1600, 16})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
