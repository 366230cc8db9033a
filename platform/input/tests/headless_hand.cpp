// The player's hand on the headless back end: every action is a scripted HeadlessEvents event.

#include "platform/input/tests/player_hand.h"
#include "platform/window/headless/headless_events.h"
#include "platform/window/window_message.h"

bool HandStart() {
    HeadlessEvents::Reset();
    return true;
}
void HandOver(WindowHandle) {}
void HandMove(int32_t dx, int32_t dy) { HeadlessEvents::PushMouseMove(dx, dy); }
void HandButton(bool down) { HeadlessEvents::PushMouseButton(0, down); }
void HandKey(uint32_t virtualKey, bool down) {
    if (down) HeadlessEvents::PushKeyDown(virtualKey);
    else HeadlessEvents::PushKeyUp(virtualKey);
}
void HandFocusAway() { HeadlessEvents::PushFocus(kActivateInactive); }
void HandFocusBack(WindowHandle window) { HeadlessEvents::PushFocus(kActivateActive, window); }
void HandSettle() {}
void HandStop() {}
