#include "tests/acceptance/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frontend/frontend_globals.h"
#include "gameplay/alien_wave.h"
#include "gameplay/play_state.h"
#include "input/stand_in_controls.h"
#include "platform/graphics/graphics_constants.h"
#include "platform/graphics/vertex_buffer.h"
#include "platform/window/gamepad_layout.h"
#include "platform/window/virtual_key.h"
#include "scene/model.h"
#include "shell/shell_globals.h"

namespace {
constexpr int kMenuNewGame = 0;
constexpr int kMenuScores = 1;
constexpr int kMenuCredits = 2;
constexpr int kMenuQuit = 3;
constexpr int kClickAgainFrames = 12;      // a click that chose nothing is tried again this much later
constexpr int32_t kMenuStep = 36;          // mouse counts that move the menu one item
constexpr float kCountsPerUnit = 3.0f;     // mouse counts per unit of ship movement
constexpr float kShotSpeed = 4.0f;         // the player's shots, units a frame along +z
constexpr float kShotStartZ = 10.0f;
constexpr float kAlienShotSpeed = 3.0f;
constexpr int kLookAhead = 40;             // frames of alien shots the dodge looks at

// The share of a thing's drawn size a player trusts: a shot is aimed at the middle half of an alien
// as drawn, and a shot into the middle half of a rock is taken as stopped there.
constexpr float kMiddleShare = 0.5f;

// How far a model reaches from its centre as drawn: its vertices' greatest distance, times the
// placement's scale. What a player judges a thing's size by; the game's hit tests use radii of
// their own that the screen does not show. Measured once per model.
float DrawnRadius(const ModelInstance& instance) {
    static std::vector<std::pair<std::string, float>> measured;  // by the model's file
    const Model* model = instance.model;
    if (!model) return 0.0f;
    for (const auto& [name, radius] : measured) {
        if (name == model->name) return radius * instance.object.uniformScale;
    }
    float radius = 0.0f;
    void* data = nullptr;
    if (model->sourceBuffer && model->sourceBuffer->Lock(kLockWait, &data, nullptr) == kGraphicsOk) {
        const auto* vertex = static_cast<const unsigned char*>(data);
        for (uint32_t v = 0; v < model->vertexCount; ++v, vertex += 32) {
            float p[3];
            std::memcpy(p, vertex, sizeof p);
            radius = std::max(radius, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
        }
        model->sourceBuffer->Unlock();
    }
    measured.emplace_back(model->name, radius);
    return radius * instance.object.uniformScale;
}

bool Targetable(AlienState s) {
    return s == AlienState::InFormation || s == AlienState::Diving || s == AlienState::Returning ||
           s == AlienState::Hit;
}

// A shot in line with an active rock shield ends there before it reaches the ship.
bool StoppedByRock(const Shot& shot) {
    for (const RockShield& rock : RockShields) {
        if (!rock.active) continue;
        const Vector3& p = rock.instance.object.position;
        if (shot.instance.object.position.z > p.z &&
            std::fabs(shot.instance.object.position.x - p.x) < DrawnRadius(rock.instance) * kMiddleShare) {
            return true;
        }
    }
    return false;
}
}  // namespace

void Autopilot::Init(const AutopilotOptions& options, InputScript* record) {
    *this = Autopilot{};
    options_ = options;
    record_ = record;
}

void Autopilot::Push(int frame, InputKind kind, int32_t a, int32_t b) {
    InputEvent e;
    e.frame = frame;
    e.kind = kind;
    e.a = a;
    e.b = b;
    if (record_) {
        record_->Push(e);
    } else {
        InputScript once;
        once.Push(e);
    }
}

// The stick's lean that stands for `counts` a frame (as the game reads it: past the dead zone,
// full tilt at the end).
int32_t StickFor(float counts) {
    const float lean = std::clamp(std::fabs(counts) / kFullTiltCounts, 0.0f, 1.0f);
    if (lean == 0.0f) return 0;
    const int32_t value = kStickDeadZone + static_cast<int32_t>(std::lround(lean * (32767 - kStickDeadZone)));
    return counts < 0 ? -value : value;
}

void Autopilot::Button(int frame, bool down) {
    if (down == buttonDown_) return;
    buttonDown_ = down;
    switch (options_.hands) {
        case Hands::Mouse: Push(frame, InputKind::Button, 0, down ? 1 : 0); return;
        case Hands::Keyboard:
            // Space fires in play; Return chooses on the menu.
            if (down) heldKey_ = static_cast<int32_t>(InPlay ? kKeySpace : kKeyReturn);
            Push(frame, down ? InputKind::KeyDown : InputKind::KeyUp, heldKey_);
            return;
        case Hands::Gamepad: Push(frame, InputKind::PadButton, kPadButtonA, down ? 1 : 0); return;
    }
}

void Autopilot::MenuStep(int frame, int direction) {
    switch (options_.hands) {
        case Hands::Mouse: Push(frame, InputKind::Move, 0, direction * kMenuStep); return;
        case Hands::Keyboard: Push(frame, InputKind::Key, static_cast<int32_t>(direction < 0 ? kKeyUp : kKeyDown), 0); return;
        case Hands::Gamepad: {
            const int32_t button = direction < 0 ? kPadButtonUp : kPadButtonDown;
            Push(frame, InputKind::PadButton, button, 1);
            Push(frame, InputKind::PadButton, button, 0);
            return;
        }
    }
}

void Autopilot::Leave(int frame) {
    if (options_.hands != Hands::Gamepad) {
        Push(frame, InputKind::Key, static_cast<int32_t>(kKeyEscape), 0);
        return;
    }
    Push(frame, InputKind::PadButton, kPadButtonB, 1);
    Push(frame, InputKind::PadButton, kPadButtonB, 0);
}

float Autopilot::Steer(int frame, float counts) {
    switch (options_.hands) {
        case Hands::Mouse: {
            const int32_t whole = static_cast<int32_t>(std::lround(counts));
            if (whole != 0) Push(frame, InputKind::Move, whole, 0);
            return static_cast<float>(whole);
        }
        case Hands::Keyboard: {
            // An arrow moves at full tilt or not at all: held when that comes nearer than standing still.
            uint32_t key = 0;
            if (counts >= kFullTiltCounts / 2.0f) key = kKeyRight;
            if (counts <= -kFullTiltCounts / 2.0f) key = kKeyLeft;
            if (key != steerKey_) {
                if (steerKey_) Push(frame, InputKind::KeyUp, static_cast<int32_t>(steerKey_));
                if (key) Push(frame, InputKind::KeyDown, static_cast<int32_t>(key));
                steerKey_ = key;
            }
            return key == kKeyRight ? kFullTiltCounts : key == kKeyLeft ? -kFullTiltCounts : 0.0f;
        }
        case Hands::Gamepad: {
            const int32_t stick = StickFor(counts);
            if (stick != stick_) Push(frame, InputKind::PadAxis, kPadAxisLeftX, stick);
            stick_ = stick;
            return std::clamp(counts, -kFullTiltCounts, kFullTiltCounts);
        }
    }
    return 0.0f;
}

void Autopilot::Step(int frame) {
    if (options_.hands == Hands::Gamepad && !padPlugged_) {
        Push(frame, InputKind::Pad, 1);
        padPlugged_ = true;
    }
    if (InPlay || inPlay_) lastScreen_ = FrontEndScreen;  // the screens a game's end shows are no menu choice
    CheckChoice();
    if (InPlay && !inPlay_) {
        if (asked_ != kMenuNewGame) ++unaskedChoices;
        asked_ = -1;
        inPlay_ = true;
        ++gamesStarted;
        for (int w = 0; w <= kWaves; ++w) waveFrames[w] = livesLost[w] = 0;
        wave_ = 0;
        lastWaveReached = 0;
    }
    if (!InPlay && inPlay_) {
        inPlay_ = false;
        ++gamesEnded;
        if (wave_ >= 1 && wave_ <= kWaves) waveFrames[wave_] = frame - waveStartFrame_;
        Button(frame, false);
        Steer(frame, 0.0f);
    }
    if (InPlay) {
        Play(frame);
    } else {
        FrontEnd(frame);
    }
}

int Autopilot::WantedItem() const {
    if (options_.restless && gamesStarted == 0 && !visitedCredits) return kMenuCredits;
    if (options_.restless && gamesStarted == 0 && !visitedScores) return kMenuScores;
    if (gamesStarted < options_.gamesToPlay) return kMenuNewGame;
    if (options_.quitAfterGame) return kMenuQuit;
    return -1;
}

// A screen opened or a game begun must be what the pilot's last click on the menu asked for.
void Autopilot::CheckChoice() {
    const uint8_t screen = FrontEndScreen;
    if (lastScreen_ == MainMenu && screen != MainMenu) {
        const int item = screen == Credits ? kMenuCredits : screen == Scores ? kMenuScores : -1;
        if (item < 0 || item != asked_) ++unaskedChoices;
        if (item == kMenuCredits) visitedCredits = true;
        if (item == kMenuScores) visitedScores = true;
        asked_ = -1;
    }
    lastScreen_ = screen;
}

// The restless hand: a click now and then, and the mouse pushed about.
void Autopilot::Fidget(int frame) {
    if (!options_.restless) return;
    if (frame % 23 == 0) {
        Button(frame, true);
        clickPending_ = true;
    }
    if (frame % 17 == 0) Push(frame, InputKind::Move, (frame % 3 - 1) * 30, frame % 2 ? 60 : -60);
}

void Autopilot::FrontEnd(int frame) {
    if (clickPending_) {
        Button(frame, false);
        clickPending_ = false;
        return;
    }
    if (FrontEndScreen != Scores && FrontEndScreen != Credits) scoresFrame_ = -1;
    if (FrontEndScreen == FirstLogo || FrontEndScreen == SecondLogo) {
        Fidget(frame);
        return;
    }
    if (FrontEndScreen == MainMenu) {
        const int want = WantedItem();
        if (want < 0) return;
        if (GlobalMenu.selected > want) {
            MenuStep(frame, -1);
        } else if (GlobalMenu.selected < want) {
            MenuStep(frame, 1);
        } else if (frame >= nextMenuClick_) {
            // The item it wants is yellow: click, and once more in a while should nothing happen.
            Button(frame, true);
            clickPending_ = true;
            asked_ = want;
            nextMenuClick_ = frame + kClickAgainFrames;
            if (want == kMenuQuit) quitChosen = true;
        }
        return;
    }
    if (FrontEndScreen == Scores && NameEntrySlot >= 0) {
        // One character a frame, once the entry has had time to appear; then Return.
        if (nameEntryFrame_ < 0) nameEntryFrame_ = frame;
        const int k = frame - (nameEntryFrame_ + 60);
        const int length = static_cast<int>(options_.name.size());
        if (k >= 0 && k < length) Push(frame, InputKind::Char, static_cast<uint8_t>(options_.name[size_t(k)]));
        if (k == length + 2) {
            Push(frame, InputKind::Char, '\r');
            nameTyped = true;
        }
        return;
    }
    if (FrontEndScreen == Scores || FrontEndScreen == Credits) {
        if (scoresFrame_ < 0) scoresFrame_ = frame;
        if (frame < scoresFrame_ + 28) Fidget(frame);
        if (frame == scoresFrame_ + 30) Leave(frame);
        nameEntryFrame_ = -1;
    }
}

constexpr int kMeetFrames = 60;

// How far the formation will have marched sideways 0 to kMeetFrames + 1 frames from now, as a
// player sees it: at the march speed it shows, turning back whenever an alien standing in it
// reaches an edge (the formation turns round at x -55 and +55). A formation that turns every few
// frames (a wide one, or few aliens at high speed) is never where a straight guess puts it.
struct MarchForecast {
    float offset[kMeetFrames + 2] = {};
    bool known = false;
};

// The alien's x `frames` from now: with the formation's forecast for one standing in it, else
// moving on as it was seen moving.
static float AlienXAfter(const Vector3& p, float vx, const MarchForecast* march, int frames) {
    return march ? p.x + march->offset[frames] : p.x + vx * static_cast<float>(frames);
}

// Where a shot fired now from x `shotX` first meets the alien: the shot leaves at z 10 this frame
// and moves 4 a frame from the next, while the alien moves every frame. The shot is a point that
// samples the way every 4 units, so an alien whose sphere lies between two samples is passed
// through. -1 when it never meets it.

static int MeetFrame(const Vector3& p, float vx, float vz, float radius, float shotX, const MarchForecast* march) {
    for (int k = 1; k <= kMeetFrames; ++k) {
        const float shotZ = kShotStartZ + kShotSpeed * static_cast<float>(k);
        if (shotZ > 225.0f) break;
        const float ax = AlienXAfter(p, vx, march, k + 1);
        const float az = p.z + vz * static_cast<float>(k + 1);
        const float dx = ax - shotX, dz = az - shotZ;
        // The bob moves y by up to half a unit: allow for it.
        const float dy = std::fabs(p.y) + 0.5f;
        if (dx * dx + dy * dy + dz * dz < radius * radius) return k;
    }
    return -1;
}

float Autopilot::ChooseTarget(float shipX, bool* fire, float share, bool* found) const {
    *fire = false;
    if (found) *found = false;
    float bestCost = 1e9f;
    float target = shipX;
    // The formation's extent and march, from the aliens seen standing in it.
    MarchForecast march;
    float minX = 1e9f, maxX = -1e9f, speed = 0.0f;
    for (int i = 0; i < kAlienSlots; ++i) {
        const Alien& alien = Aliens[i];
        if (alien.state != AlienState::InFormation) continue;
        const float x = alien.instance.object.position.x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        if (lastState_[i] == static_cast<uint8_t>(AlienState::InFormation) && speed == 0.0f) speed = x - lastX_[i];
    }
    if (minX <= maxX && std::fabs(speed) <= 3.0f) {
        march.known = true;
        float offset = 0.0f;
        for (int frames = 1; frames <= kMeetFrames + 1; ++frames) {
            if (minX + offset <= PlayerShip::kMinX) speed = std::fabs(speed);
            else if (maxX + offset >= PlayerShip::kMaxX) speed = -std::fabs(speed);
            offset += speed;
            march.offset[frames] = offset;
        }
    }
    // Aliens no shot can reach where they stand die only while diving, and no dive starts with
    // three aliens left: keep three others alive until they are gone.
    int unreachable = 0;
    for (int i = 0; i < kAlienSlots; ++i) {
        const Alien& alien = Aliens[i];
        if (!Targetable(alien.state)) continue;
        const Vector3& p = alien.instance.object.position;
        if (alien.state == AlienState::InFormation &&
            MeetFrame(p, 0.0f, 0.0f, DrawnRadius(alien.instance) * share, p.x, nullptr) < 0) {
            ++unreachable;
        }
    }
    const bool spare = unreachable > 0 && GlobalWave.aliensLeft <= 4;
    for (int i = 0; i < kAlienSlots; ++i) {
        const Alien& alien = Aliens[i];
        if (!Targetable(alien.state)) continue;
        const Vector3& p = alien.instance.object.position;
        const bool seen = lastState_[i] != 0 && Targetable(static_cast<AlienState>(lastState_[i]));
        float vx = seen ? p.x - lastX_[i] : 0.0f;
        float vz = seen ? p.z - lastZ_[i] : 0.0f;
        if (std::fabs(vx) > 3.0f || std::fabs(vz) > 3.5f) vx = vz = 0.0f;  // jumped: left the field
        if (vz >= kShotSpeed - 0.5f || p.z < kShotStartZ + 2.0f) continue;
        const MarchForecast* forecast = march.known && alien.state == AlienState::InFormation ? &march : nullptr;
        const float radius = DrawnRadius(alien.instance) * share;
        const int k = static_cast<int>(std::max(0.0f, (p.z + vz - kShotStartZ) / (kShotSpeed - vz)));
        const float px = AlienXAfter(p, vx, forecast, std::min(k + 1, kMeetFrames + 1));
        if (std::fabs(px) > PlayerShip::kMaxX + radius) continue;
        if (MeetFrame(p, vx, vz, radius, px, forecast) < 0) continue;     // passed through even when aimed
        if (spare && alien.state == AlienState::InFormation) continue;
        if (MeetFrame(p, vx, vz, radius, shipX, forecast) >= 0) *fire = true;
        const float cost = std::fabs(px - shipX) + p.z * 0.02f;
        if (found) *found = true;
        if (cost < bestCost) {
            bestCost = cost;
            target = std::clamp(px, PlayerShip::kMinX, PlayerShip::kMaxX);
        }
    }
    // A shot into a rock shield is lost and wears the rock away.
    for (const RockShield& rock : RockShields) {
        if (rock.active && std::fabs(rock.instance.object.position.x - shipX) < DrawnRadius(rock.instance) + 0.5f) {
            *fire = false;
        }
    }
    return target;
}

bool Autopilot::PathSafe(float from, float to) const {
    const float radius = DrawnRadius(GlobalShip.instance) + 1.0f;  // the ship as drawn, and a unit to spare
    for (const Shot& shot : AlienShots) {
        if (shot.state != ShotFlying || StoppedByRock(shot)) continue;
        const Vector3& s = shot.instance.object.position;
        for (int k = 1; k <= kLookAhead; ++k) {
            const float z = s.z - kAlienShotSpeed * static_cast<float>(k);
            if (z < -radius) break;
            if (z > radius) continue;
            const float reach = options_.maxStep * static_cast<float>(k);
            const float x = from + std::clamp(to - from, -reach, reach);
            if (std::fabs(x - s.x) < radius) return false;
        }
    }
    return true;
}

void Autopilot::Play(int frame) {
    if (waveNumber != wave_) {
        if (wave_ >= 1 && wave_ <= kWaves) waveFrames[wave_] = frame - waveStartFrame_;
        wave_ = waveNumber;
        waveStartFrame_ = frame;
        lastWaveReached = static_cast<int>(wave_);
    }
    const uint8_t shipState = static_cast<uint8_t>(GlobalShip.state);
    if (shipState == static_cast<uint8_t>(ShipState::Destroyed) &&
        lastShipState_ == static_cast<uint8_t>(ShipState::Playing) && wave_ >= 1 && wave_ <= kWaves) {
        ++livesLost[wave_];
    }
    lastShipState_ = shipState;

    if (GlobalShip.state == ShipState::Playing && PlayMode == Running) {
        const float shipX = GlobalShip.instance.object.position.x;
        bool fire = false;
        // Aimed at the middle half of an alien as drawn; when no alien can be hit so, at any part of
        // one as drawn.
        bool found = false;
        float share = kMiddleShare;
        float target = ChooseTarget(shipX, &fire, share, &found);
        if (!found) {
            share = 1.0f;
            target = ChooseTarget(shipX, &fire, share);
        }
        const bool surrender = options_.surrenderFromWave > 0 && waveNumber >= options_.surrenderFromWave;
        if (options_.catchCapsules && !surrender) {
            float soonest = 1e9f;
            for (int c = 0; c < kCapsuleKinds; ++c) {
                const Capsule& capsule = Capsules[c];
                if (capsule.state != CapsuleFalling) continue;
                if (c == static_cast<int>(CapsuleKind::ExtraShip) && lives >= 5) continue;
                const Vector3& p = capsule.instance.object.position;
                if (p.z < 0.0f || std::fabs(p.x - shipX) > options_.maxStep * p.z) continue;
                if (p.z < soonest) {
                    soonest = p.z;
                    target = std::clamp(p.x, PlayerShip::kMinX, PlayerShip::kMaxX);
                }
            }
        }
        if (surrender) {
            float soonest = 1e9f;
            for (const Shot& shot : AlienShots) {
                const Vector3& s = shot.instance.object.position;
                if (shot.state == ShotFlying && !StoppedByRock(shot) && s.z > 0.0f && s.z < soonest) {
                    soonest = s.z;
                    target = std::clamp(s.x, PlayerShip::kMinX, PlayerShip::kMaxX);
                }
            }
        }
        float destination = target;
        if (options_.dodge && !surrender && !PathSafe(shipX, target)) {
            // The nearest place to the target that no arriving shot crosses; staying put when
            // there is none.
            float best = 1e9f;
            destination = shipX;
            for (float x = PlayerShip::kMinX; x <= PlayerShip::kMaxX; x += 1.0f) {
                if (std::fabs(x - target) < best && PathSafe(shipX, x)) {
                    best = std::fabs(x - target);
                    destination = x;
                }
            }
        }
        const float step = std::clamp(destination - shipX, -options_.maxStep, options_.maxStep);
        const float counts = Steer(frame, step * kCountsPerUnit);
        const float newX = std::clamp(shipX + counts / kCountsPerUnit, PlayerShip::kMinX, PlayerShip::kMaxX);
        if (std::fabs(newX - shipX) > 0.01f) ChooseTarget(newX, &fire, share);
        Button(frame, fire && !surrender);
    } else {
        Button(frame, false);
        Steer(frame, 0.0f);
    }
    for (int i = 0; i < kAlienSlots; ++i) {
        lastX_[i] = Aliens[i].instance.object.position.x;
        lastZ_[i] = Aliens[i].instance.object.position.z;
        lastState_[i] = static_cast<uint8_t>(Aliens[i].state);
    }
}
