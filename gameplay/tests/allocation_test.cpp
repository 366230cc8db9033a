// Nothing is allocated during play: scripted frames of whole waves on the headless platform, with
// the ship steering and firing, aliens dying, diving and firing, explosions and capsules, the
// shield and the pause, allocate nothing between two wave starts.
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/alien_wave.h"
#include "gameplay/play_frame.h"
#include "gameplay/play_state.h"
#include "tests/support/allocation_counter.h"
#include "gameplay/tests/play_fixture.h"
#include "platform/window/headless/headless_events.h"
#include "platform/window/virtual_key.h"
#include "render/renderer.h"

namespace {
class AllocationTest : public PlayFixture {
protected:
    // Steers to where the nearest alien will be when a laser gets there, and fires: a simple
    // player that clears waves of wide aliens.
    static void AutopilotFrame(int frame) {
        float target = 0.0f, best = 1e9f;
        for (const Alien& alien : Aliens) {
            if (alien.state != AlienState::InFormation && alien.state != AlienState::Diving) continue;
            const Vector3& p = alien.instance.object.position;
            if (p.z < best) {
                best = p.z;
                const float frames = (p.z - 10.0f) / 4.0f;
                target = p.x + (alien.state == AlienState::InFormation
                                    ? GlobalWave.marchDirection.x * GlobalWave.marchSpeed * frames
                                    : 0.0f);
            }
        }
        const float x = GlobalShip.instance.object.position.x;
        int dx = static_cast<int>(std::lround((target - x) * 3.0f));
        if (dx > 30) dx = 30;
        if (dx < -30) dx = -30;
        MouseFrame(dx, frame % 40 < 38);
    }
};

TEST_F(AllocationTest, NoAllocationInsideAWave) {
    // Two waves of wide aliens the autopilot can clear, then the game's own third wave.
    for (int number = 1; number <= 2; ++number) {
        Wave wave;
        for (int c = 2; c < 8; ++c) {
            wave.cells[2][c] = 4;
            wave.cells[6][c] = 3;
            wave.cells[9][c] = number == 1 ? 3 : 4;
        }
        wave.cells[0][0] = 1;
        WriteWave(number, wave);
    }
    ShowFrame();   // the headless display makes room for its copy of the picture once, as the menu would
    StartGame();
    GlobalShipShield.duration = 100000;   // the ship lives through the run
    GlobalShipShield.state = ShieldRequested;
    int frames = 0;
    int waveFrames = 0;
    uint32_t wave = waveNumber;
    uint64_t duringWaves = 0;
    bool paused = false;
    while (frames < 3000 && waveNumber < 4) {
        if (frames == 400 && !paused) {
            HeadlessEvents::PushKey(kKeyPause);
        }
        if (frames == 440 && !paused) {
            HeadlessEvents::PushKey(kKeyPause);
            paused = true;
        }
        if (frames % 250 == 0) {
            // A capsule roll now and then, at the ship, so that some are caught.
            GlobalCapsuleDrop.requested = 1;
            GlobalCapsuleDrop.position = GlobalShip.instance.object.position;
        }
        AllocationCounter::Start();
        AutopilotFrame(frames);
        const uint64_t count = AllocationCounter::Stop();
        ++frames;
        if (waveNumber != wave) {   // this frame began a wave: its file and new kinds may load
            wave = waveNumber;
            waveFrames = 0;
            continue;
        }
        ++waveFrames;
        duringWaves += count;
        EXPECT_EQ(count, 0u) << "frame " << frames << " of wave " << waveNumber;
        if (count) break;
    }
    EXPECT_GE(waveNumber, 3u) << "the autopilot cleared waves; left " << int(GlobalWave.aliensLeft) << " score " << score;
    EXPECT_EQ(duringWaves, 0u);
}
}  // namespace
