#pragma once
// What the keyboard and the gamepad stand for on the game's mouse, so that the menu and the play
// frame read one device, as they were made to, whichever the player holds. Per read (a frame):
//   - Left / Right arrows, the d-pad's left / right, the left stick past its dead zone: sideways
//     movement, kFullTiltCounts at full tilt (a third of a unit a count, so the ship crosses the
//     field's 110 units in 30 frames, about a second), less as the stick leans less.
//   - Up / Down arrows and the d-pad's up / down: one menu step of movement for each press (the
//     window procedure counts them from the key presses it receives, key repeat included, so a
//     press made and let go between two reads, or one a frame, is never lost).
//   - Space, Return (not with Alt: Alt+Enter switches full screen), the A button, the right trigger
//     pulled past half way: the left button.
// Typed characters (the name entry) and the keys the window procedure handles (Escape, Pause, and
// the pad's Start, B and Back) do not come this way.

#include <cstdint>

#include "platform/input/gamepad_device_state.h"

// Mouse counts of vertical travel that move the menu selection one item.
constexpr float kMenuStepCounts = 35.0f;
// Sideways counts a read at full tilt.
constexpr float kFullTiltCounts = 11.0f;
// How far the stick leans (of 32767) before it steers: a stick at rest never drifts the ship.
constexpr int32_t kStickDeadZone = 8000;
// How far the trigger is pulled (of 32767) to fire.
constexpr int32_t kTriggerFires = 16384;

struct StandInControls {
    int32_t menuSteps = 0;  // Up / Down presses since the last Apply: negative up, positive down

    // One press of Up (-1) or Down (+1).
    void Step(int32_t direction);
    // Adds to the movement and the button byte what `keys` (the keyboard's state by scan code, or
    // nullptr), `pad` (or nullptr) and the steps counted since the last Apply stand for. Sideways
    // movement is the keys', the d-pad's and the stick's together, never beyond full tilt.
    void Apply(const uint8_t* keys, const GamepadDeviceState* pad, float* dx, float* dy, uint32_t* button);
};
