// One table of cases that the headless and the SDL input back ends must agree on, so tests on the
// headless twin meet the input a real player gives: presses of buttons and keys are kept until a
// read takes them, movement adds up between reads, and focus lost and regained arrives as the same
// activation messages, with what happened meanwhile dropped. Built twice, with
// the headless hand and with the SDL hand (player_hand.h).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input_context.h"
#include "platform/input/key_scan_code.h"
#include "platform/input/mouse_device_state.h"
#include "platform/input/tests/player_hand.h"
#include "platform/window/window.h"

namespace {
// Actions from Move to Back are done by the hand and only queue input. The others drain the
// message queue first and then check something.
enum class Act : uint8_t { Move, Down, Up, KeyDown, KeyUp, Away, Back, Read, ReadLost, Keys, Activated };

// One line of a case's script. Which of the fields mean anything depends on act, and unused ones
// stay 0.
struct Step {
    Act act;
    int32_t x = 0, y = 0;   // Move: counts; Read: the movement expected
    int expect = 0;         // Read: the left button (1 down); Keys: 'A' down; Activated: the state
};

struct AgreementCase {
    const char* name;
    std::vector<Step> steps;
};

// The window procedure is a plain function without access to the fixture, so the mouse and the
// recorded activations are shared through globals.
InputDevice* gMouse = nullptr;
std::vector<uint16_t> gActivations;

// The game's activation handling: the mouse goes when the window is deactivated and is taken back
// when it is activated.
MessageResult GameLikeProcedure(WindowHandle window, uint32_t message, MessageWord wParam, MessageLong lParam) {
    if (message == kMsgActivate) {
        const uint16_t state = LowWord(wParam);
        gActivations.push_back(state);
        // The return value is ignored on purpose of the flow: a read may already have ended the
        // acquisition, and then this call has no effect.
        if (gMouse && state == kActivateInactive) gMouse->Unacquire();
        // Any state other than inactive takes the mouse back, whether the window was activated by
        // a click or otherwise. The null checks matter because SetUp dispatches activation
        // messages before the mouse exists.
        if (gMouse && state != kActivateInactive) gMouse->Acquire();
        return 0;
    }
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

// Lets the hand settle first, so that input still on its way is in the queue before the loop
// empties it. Activation reaches GameLikeProcedure from here, which may acquire or unacquire the
// mouse.
void Drain() {
    HandSettle();
    WindowMessage message;
    while (PeekWindowMessage(&message, nullptr, 0, 0, kPeekRemove)) {
        TranslateWindowMessage(&message);
        DispatchWindowMessage(&message);
    }
}

// These helpers let the table below read like a script. Read takes the movement expected since the
// previous read and whether the left button should be down.
constexpr Step Move(int32_t x, int32_t y) { return {Act::Move, x, y, 0}; }
constexpr Step Read(int32_t x, int32_t y, int left) { return {Act::Read, x, y, left}; }
constexpr Step kDown{Act::Down}, kUp{Act::Up}, kKeyDown{Act::KeyDown}, kKeyUp{Act::KeyUp};
constexpr Step kAway{Act::Away}, kBack{Act::Back}, kReadLost{Act::ReadLost};
constexpr Step Keys(int down) { return {Act::Keys, 0, 0, down}; }
constexpr Step Activated(int state) { return {Act::Activated, 0, 0, state}; }

// Moves are summed: 10 + 15 and 5 - 5 give Read(25, 0, 0), and the next read gives zeros because
// the first one took the movement. In the focus case, the move of (20, 10) and the click fall
// between kAway and kBack, so the first read after the return must show neither.
const AgreementCase kCases[] = {
    {"MovementAddsUpBetweenReads", {Move(10, 5), Move(15, -5), Read(25, 0, 0), Read(0, 0, 0)}},
    {"AClickBetweenTwoReadsCountsOnce", {kDown, kUp, Read(0, 0, 1), Read(0, 0, 0)}},
    {"TwoClicksBetweenTwoReadsAreOnePress", {kDown, kUp, kDown, kUp, Read(0, 0, 1), Read(0, 0, 0)}},
    {"AHeldButtonStaysDownUntilLetGo", {kDown, Read(0, 0, 1), Read(0, 0, 1), kUp, Read(0, 0, 0)}},
    {"AHeldKeyIsInTheKeyStateUntilLetGo", {kKeyDown, Keys(1), Keys(1), kKeyUp, Keys(0)}},
    {"AKeyTappedBetweenTwoReadsIsReadOnce", {kKeyDown, kKeyUp, Keys(1), Keys(0)}},
    {"FocusLostAndRegainedDropsWhatHappenedMeanwhile",
     {kAway, Activated(kActivateInactive), kReadLost, Move(20, 10), kDown, kUp, kBack, Activated(kActivateActive),
      Read(0, 0, 0), Move(7, 0), Read(7, 0, 0)}},
};

class InputAgreement : public ::testing::TestWithParam<AgreementCase> {
protected:
    void SetUp() override {
        // Starts from an empty window system, so a window or class left by an earlier case cannot
        // interfere.
        ReleaseWindowSystem();
        // A skip here still runs TearDown, which is why the pointers are checked for null there.
        if (!HandStart()) GTEST_SKIP() << "no display for this back end";
        gActivations.clear();
        gMouse = nullptr;
        WindowClass windowClass;
        windowClass.procedure = GameLikeProcedure;
        windowClass.className = "Window Class";
        ASSERT_NE(RegisterWindowClass(windowClass), 0);
        window_ = CreateAppWindow(0, "Window Class", "Quorvik", kWindowStylePopup, 100, 100, 640, 480, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        ShowAppWindow(window_, kShowNormal);
        Drain();
        // The mouse is a foreground device, so its Acquire below would fail if the window were not
        // active by now.
        ASSERT_EQ(GetActiveAppWindow(), window_);
        HandOver(window_);
        Drain();
        ASSERT_EQ(CreateInputContext(nullptr, kInputVersion, &context_, nullptr), kInputOk);
        ASSERT_EQ(context_->CreateDevice(kSystemMouseGuid, &gMouse), kInputOk);
        ASSERT_EQ(context_->CreateDevice(kSystemKeyboardGuid, &keyboard_), kInputOk);
        ASSERT_EQ(gMouse->SetDataFormat(InputDataFormat::Mouse), kInputOk);
        ASSERT_EQ(gMouse->SetCooperativeLevel(window_, kInputCoopExclusive | kInputCoopForeground), kInputOk);
        ASSERT_EQ(keyboard_->SetDataFormat(InputDataFormat::Keyboard), kInputOk);
        // The keyboard is a background device, so it does not depend on the window being active,
        // unlike the mouse.
        ASSERT_EQ(keyboard_->SetCooperativeLevel(window_, kInputCoopNonExclusive | kInputCoopBackground), kInputOk);
        ASSERT_EQ(gMouse->Acquire(), kInputOk);
        ASSERT_EQ(keyboard_->Acquire(), kInputOk);
        Drain();
        // Showing the window has already produced activations. They are forgotten here so that an
        // Activated step counts just the change made by its own case.
        gActivations.clear();
    }
    void TearDown() override {
        // Devices go before the context that created them, and the context before the window
        // system.
        if (gMouse) gMouse->Release();
        if (keyboard_) keyboard_->Release();
        gMouse = nullptr;
        if (context_) context_->Release();
        ReleaseWindowSystem();
        HandStop();
    }

    WindowHandle window_ = nullptr;
    InputContext* context_ = nullptr;
    InputDevice* keyboard_ = nullptr;
};
}  // namespace

TEST_P(InputAgreement, BothBackEndsGiveTheSameReads) {
    int n = 0;
    for (const Step& step : GetParam().steps) {
        // Steps are numbered from 1 in a failure message, which tells apart repeated steps such as
        // two equal reads.
        SCOPED_TRACE("step " + std::to_string(++n));
        switch (step.act) {
            case Act::Move: HandMove(step.x, step.y); break;
            case Act::Down: HandButton(true); break;
            case Act::Up: HandButton(false); break;
            case Act::KeyDown: HandKey('A', true); break;
            case Act::KeyUp: HandKey('A', false); break;
            case Act::Away: HandFocusAway(); break;
            case Act::Back: HandFocusBack(window_); break;
            case Act::Read:
            case Act::ReadLost: {
                // Dispatching before the read lets the window procedure handle a focus change
                // first, as a game's message loop would.
                Drain();
                MouseDeviceState state;
                const InputResult result = gMouse->GetDeviceState(sizeof state, &state);
                // A lost read leaves the buffer alone, so there is no movement or button to
                // compare.
                if (step.act == Act::ReadLost) {
                    EXPECT_EQ(result, kInputErrInputLost);
                    break;
                }
                ASSERT_EQ(result, kInputOk);
                EXPECT_EQ(state.x, step.x);
                EXPECT_EQ(state.y, step.y);
                // Compares down or up rather than the exact byte, since the device gives 0x80 and
                // the table gives 1.
                EXPECT_EQ(state.buttons[0] != 0, step.expect != 0);
                break;
            }
            case Act::Keys: {
                Drain();
                uint8_t keys[kKeyboardStateSize];
                ASSERT_EQ(keyboard_->GetDeviceState(sizeof keys, keys), kInputOk);
                // The index comes from the same virtual key the hand pressed, so this also checks
                // that the back end's scan codes match ScanCodeForVirtualKey.
                EXPECT_EQ(keys[ScanCodeForVirtualKey('A')] != 0, step.expect != 0);
                break;
            }
            case Act::Activated:
                Drain();
                ASSERT_FALSE(gActivations.empty());
                EXPECT_EQ(gActivations.back(), step.expect);
                // The list is cleared after each check, so a back end that sends a change twice
                // gives a size of 2 and fails here.
                EXPECT_EQ(gActivations.size(), 1u) << "one activation message for one change";
                gActivations.clear();
                break;
        }
    }
}

// Named after the back end (QUORVIK_HAND), so both programs' cases stand apart in CTest.
INSTANTIATE_TEST_SUITE_P(QUORVIK_HAND, InputAgreement, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
