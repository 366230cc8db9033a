#pragma once
// The game started as its start-up leaves it (window, renderer, devices, every object loaded from
// the generated Data folder) without the main loop, so a test can drive the play frame one frame
// at a time with scripted input, or call the gameplay's updates directly. The wave files are real
// files of the test's own folder, so a test may replace one.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audio/sound_effect.h"
#include "shell/tests/game_folder_test.h"

class PlayFixture : public GameFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new game, as the front end starts one.
    static void StartGame();
    // Delivers what the script holds to the window procedure, moves the clock one frame on and runs
    // PlayFrame.
    static void Frame();
    // `count` frames.
    static void Frames(int count);
    // Frames until `done` holds (checked before each frame); false when `limit` frames pass first.
    static bool FramesUntil(const std::function<bool()>& done, int limit);
    // A frame with the mouse moved by `dx` counts and the left button held or not.
    static void MouseFrame(int dx, bool button);
    // Frames until the wave in play has flown in; false when it never does.
    static bool UntilFormed();
    // The screen fade's run out, so no fade is running.
    static void FinishFade();

    // Writes wave file `number` from its fields, or raw bytes.
    struct Wave {
        float baseSpeed = 0.2f, topSpeed = 0.6f;
        uint32_t fireMin = 60, fireMax = 120, diverFire = 30;
        uint32_t cells[11][10] = {};
    };
    static void WriteWave(int number, const Wave& wave);
    static void WriteWaveBytes(int number, const std::string& bytes);
    static std::string WaveBytes(const Wave& wave);

    // Whether `effect` has played since the last question (the headless mixer never runs, so an
    // effect once started reports playing until asked here, which winds it back to silence).
    static bool Played(SoundEffect& effect);
};
