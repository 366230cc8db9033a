#pragma once
// A scripted player for whole-game runs through the headless driver. It looks only at what the
// screen shows a player: the splash pictures and the menu (which item is yellow), the name entry,
// and in play where the aliens, their shots, the capsules, the rock shields and the ship are, judged
// by the sizes their models are drawn at. On the menu it clicks when it likes, as a player does: as
// soon as the item it wants is selected, during the menu's fade, and again a little later when
// nothing happened. It steers under the aliens
// it can hit (leading them by the movement it saw since the last frame), fires when a shot would
// meet one, keeps out of the columns of alien shots about to arrive, and flies under capsules.
// Its hand moves the ship at most `maxStep` units a frame, as a person's would. It plays with the
// mouse, or with the keyboard (arrows, Space, Return, Escape) or a gamepad (stick, A, d-pad, B) in
// its hands instead; names are typed on the keyboard either way.
//
// Every event it causes goes through an InputScript, so a run can be kept and replayed.

#include <cstdint>
#include <string>

#include "shell/tests/input_script.h"

enum class Hands : uint8_t { Mouse, Keyboard, Gamepad };

struct AutopilotOptions {
    Hands hands = Hands::Mouse;
    bool dodge = true;             // false: a careless player who never looks at alien shots
    bool catchCapsules = true;
    float maxStep = 6.0f;          // ship units a frame
    std::string name = "ACE";      // typed into the name entry
    bool quitAfterGame = true;     // after the name entry: back to the menu and "Quit"
    int gamesToPlay = 1;
    // From this wave on (0: never) the pilot flies into alien shots instead of away from them, to
    // end a game quickly.
    uint32_t surrenderFromWave = 0;
    // A restless hand: it clicks and moves the mouse during the splash pictures and on the credits
    // and scores screens, and visits both screens from the menu before its first game.
    bool restless = false;
};

class Autopilot {
public:
    static constexpr int kWaves = 49;

    // Per wave of the last game: frames from its start to the start of the next (or the game's
    // end), and ships lost in it.
    int waveFrames[kWaves + 1] = {};
    int livesLost[kWaves + 1] = {};
    int gamesStarted = 0;
    int gamesEnded = 0;
    int lastWaveReached = 0;
    bool nameTyped = false;
    bool quitChosen = false;
    // Screens opened and games begun that the pilot's last click on the menu did not ask for.
    int unaskedChoices = 0;
    bool visitedCredits = false;
    bool visitedScores = false;

    void Init(const AutopilotOptions& options, InputScript* record);
    // Looks at the game before frame `frame` and pushes the input for it.
    void Step(int frame);

private:
    void FrontEnd(int frame);
    void Fidget(int frame);
    int WantedItem() const;
    void CheckChoice();
    void Play(int frame);
    void Push(int frame, InputKind kind, int32_t a = 0, int32_t b = 0);
    void Button(int frame, bool down);
    void MenuStep(int frame, int direction);  // -1 up, +1 down: one item
    void Leave(int frame);                    // Escape, or the pad's B
    // Steers `counts` mouse counts' worth this frame (or what the keys and the stick can give
    // nearest to it); returns the counts the game will see.
    float Steer(int frame, float counts);
    // `share`: the part of an alien's drawn size it trusts a shot to hit; `found`: some alien can be hit.
    float ChooseTarget(float shipX, bool* fire, float share, bool* found = nullptr) const;
    bool PathSafe(float from, float to) const;

    AutopilotOptions options_;
    InputScript* record_ = nullptr;
    float lastX_[50] = {};
    float lastZ_[50] = {};
    uint8_t lastState_[50] = {};
    bool buttonDown_ = false;
    int32_t heldKey_ = 0;          // the key or pad button Button holds down
    uint32_t steerKey_ = 0;        // the arrow held to steer, 0 for none
    int32_t stick_ = 0;            // the stick's lean last pushed
    bool padPlugged_ = false;
    bool clickPending_ = false;
    int nextMenuClick_ = 0;
    int asked_ = -1;          // the menu item of the pilot's last click there, -1 none
    uint8_t lastScreen_ = 0;
    int nameEntryFrame_ = -1;
    int typed_ = 0;
    int scoresFrame_ = -1;
    int waveStartFrame_ = 0;
    uint32_t wave_ = 0;
    uint8_t lastShipState_ = 0;
    bool inPlay_ = false;
};
