#include "tests/acceptance/autopilot.h"

#include <algorithm>
#include <cmath>

#include "frontend/frontend_globals.h"
#include "gameplay/alien_wave.h"
#include "gameplay/play_state.h"
#include "input/stand_in_controls.h"
#include "platform/window/gamepad_layout.h"
#include "platform/window/virtual_key.h"
#include "shell/shell_globals.h"

namespace {
constexpr int kMenuNewGame = 0;
constexpr int kMenuQuit = 3;
constexpr int32_t kMenuStep = 36;          // mouse counts that move the menu one item
constexpr float kCountsPerUnit = 3.0f;     // mouse counts per unit of ship movement
constexpr float kShotSpeed = 4.0f;         // the player's shots, units a frame along +z
constexpr float kShotStartZ = 10.0f;
constexpr float kAlienShotSpeed = 3.0f;
constexpr int kLookAhead = 40;             // frames of alien shots the dodge looks at

bool Targetable(AlienState s) {
    return s == AlienState::InFormation || s == AlienState::Diving || s == AlienState::Returning ||
           s == AlienState::Hit;
}

// A shot in line with an active rock shield ends there before it reaches the ship.
bool StoppedByRock(const Shot& shot) {
    for (const RockShield& rock : RockShields) {
        if (!rock.active) continue;
        const Vector3& p = rock.instance.object.position;
        if (shot.instance.object.position.z > p.z && std::fabs(shot.instance.object.position.x - p.x) <
                                                         rock.instance.bounds.w * 0.6f) {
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
    if (InPlay && !inPlay_) {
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

void Autopilot::FrontEnd(int frame) {
    if (clickPending_) {
        Button(frame, false);
        clickPending_ = false;
        return;
    }
    if (FrontEndScreen != Scores) scoresFrame_ = -1;
    if (FrontEndScreen == MainMenu && PendingMenuAction < 0 && (GlobalScreenFade.FadeHalfway & 1)) {
        if (menuSeenFrame_ < 0) menuSeenFrame_ = frame;
        if (frame < menuSeenFrame_ + 2) return;
        int want = -1;
        if (gamesStarted < options_.gamesToPlay) want = kMenuNewGame;
        else if (options_.quitAfterGame) want = kMenuQuit;
        if (want < 0) return;
        if (GlobalMenu.selected > want) {
            MenuStep(frame, -1);
        } else if (GlobalMenu.selected < want) {
            MenuStep(frame, 1);
        } else {
            Button(frame, true);
            clickPending_ = true;
            if (want == kMenuQuit) quitChosen = true;
            menuSeenFrame_ = -1;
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

float Autopilot::ChooseTarget(float shipX, bool* fire) const {
    *fire = false;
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
            MeetFrame(p, 0.0f, 0.0f, alien.instance.bounds.w, p.x, nullptr) < 0) {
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
        const float radius = alien.instance.bounds.w;
        const int k = static_cast<int>(std::max(0.0f, (p.z + vz - kShotStartZ) / (kShotSpeed - vz)));
        const float px = AlienXAfter(p, vx, forecast, std::min(k + 1, kMeetFrames + 1));
        if (std::fabs(px) > PlayerShip::kMaxX + radius) continue;
        if (MeetFrame(p, vx, vz, radius, px, forecast) < 0) continue;     // passed through even when aimed
        if (spare && alien.state == AlienState::InFormation) continue;
        if (MeetFrame(p, vx, vz, radius, shipX, forecast) >= 0) *fire = true;
        const float cost = std::fabs(px - shipX) + p.z * 0.02f;
        if (cost < bestCost) {
            bestCost = cost;
            target = std::clamp(px, PlayerShip::kMinX, PlayerShip::kMaxX);
        }
    }
    // A shot into a rock shield is lost and wears the rock away.
    for (const RockShield& rock : RockShields) {
        if (rock.active && std::fabs(rock.instance.object.position.x - shipX) < rock.instance.bounds.w + 0.5f) {
            *fire = false;
        }
    }
    return target;
}

bool Autopilot::PathSafe(float from, float to) const {
    const float radius = GlobalShip.instance.bounds.w + 1.5f;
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
        float target = ChooseTarget(shipX, &fire);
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
        if (std::fabs(newX - shipX) > 0.01f) ChooseTarget(newX, &fire);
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
