/*
 * Translates keys, pad and counted menu steps into mouse counts and a button byte. Step gathers
 * presses between reads; Apply samples what is held now, adds to the caller's values and spends
 * the gathered steps.
 */
#include "input/stand_in_controls.h"

#include "platform/input/key_scan_code.h"

namespace {
// The stick's lean past the dead zone, -1..1.
float StickLean(int16_t value) {
    // Widened before negating, since 32768 does not fit in int16_t. A value of -32768 then gives
    // 24768 / 24767, which the clamp below brings back to 1; 20000 gives 12000 / 24767, about
    // 0.48.
    const int32_t magnitude = value < 0 ? -static_cast<int32_t>(value) : value;
    if (magnitude <= kStickDeadZone) return 0.0f;
    float lean = static_cast<float>(magnitude - kStickDeadZone) / static_cast<float>(32767 - kStickDeadZone);
    if (lean > 1.0f) lean = 1.0f;
    return value < 0 ? -lean : lean;
}
}  // namespace

void StandInControls::Step(int32_t direction) { menuSteps += direction < 0 ? -1 : 1; }

void StandInControls::Apply(const uint8_t* keys, const GamepadDeviceState* pad, float* dx, float* dy,
                            uint32_t* button) {
    float sideways = 0.0f;
    bool fire = false;
    if (keys) {
        sideways += (keys[kScanRight] ? 1.0f : 0.0f) - (keys[kScanLeft] ? 1.0f : 0.0f);
        // Alt+Enter is the full-screen switch, not a Return.
        const bool alt = keys[kScanAlt] || keys[kScanRightAlt];
        fire = !alt && (keys[kScanSpace] || keys[kScanReturn]);
    }
    if (pad && pad->connected) {
        sideways += (pad->buttons[kPadButtonRight] ? 1.0f : 0.0f) - (pad->buttons[kPadButtonLeft] ? 1.0f : 0.0f);
        sideways += StickLean(pad->leftX);
        fire = fire || pad->buttons[kPadButtonA] || pad->rightTrigger > kTriggerFires;
    }
    // Right arrow and a stick fully right add up to 2, cut here to 1, or 11 counts.
    if (sideways > 1.0f) sideways = 1.0f;
    if (sideways < -1.0f) sideways = -1.0f;
    *dx += sideways * kFullTiltCounts;
    *dy += static_cast<float>(menuSteps) * (kMenuStepCounts + 1.0f);
    // Each step is applied once; an Up and a Down between two reads cancel out.
    menuSteps = 0;
    // The button is only ever set here, so a mouse button already down stays down.
    if (fire) *button = 0x80;
}
