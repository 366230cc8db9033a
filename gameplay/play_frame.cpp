#include "gameplay/play_frame.h"

#include <cstdio>
#include <cstring>

#include "frontend/frontend_globals.h"
#include "gameplay/alien_attacks.h"
#include "gameplay/alien_wave.h"
#include "gameplay/capsules.h"
#include "gameplay/formation.h"
#include "gameplay/play_state.h"
#include "gameplay/player_shots.h"
#include "gameplay/shields.h"
#include "gameplay/ship_update.h"
#include "input/input_globals.h"
#include "math/full_turn.h"
#include "platform/graphics/render_device.h"
#include "render/render_globals.h"
#include "shell/shell_globals.h"

namespace {
constexpr uint32_t kBannerFrames = 80;
constexpr uint32_t kVictoryFrames = 500;
constexpr uint32_t kShipAmbient = 0x66666666;

void Logic(float moveX, bool fireHeld) {
    // Comes before UpdateAliens, so the drop of an alien killed there is rolled in the next frame,
    // and a warp caught here has its new wave in place for the rest of this one.
    UpdateCapsules();
    UpdateRockShields();
    UpdateAliens();
    // Asked after UpdateAliens, which may just have formed the wave: the ship and the shots then
    // start in that same frame.
    if (GlobalWave.phase != AliensArriving) {
        UpdateShip(moveX, fireHeld);
        UpdatePlayerShots();
        UpdateAlienShots();
    }
    UpdateShipShield();
    if (ShieldBreakParticles.active) ShieldBreakParticles.Update();
    Backdrop.Update();
    Earth.object.rotation.y = WithinFullTurn(Earth.object.rotation.y - 0.004f);
    Earth.Update();
    for (int i = 0; i < kExplosionSlots; ++i) {
        if (ExplosionBillboards[i].active) ExplosionBillboards[i].Update();
        if (ExplosionParticles[i].active) ExplosionParticles[i].Update();
    }
    // Read after UpdateShip, so the camera follows this frame's position. A ship at x = 30 puts
    // the camera at x = 10, with rotation.y 0.06 and rotation.z 0.006.
    const float shipX = GlobalShip.instance.object.position.x;
    PlayCamera.position.x = shipX / 3.0f;
    PlayCamera.rotation.y = shipX / 500.0f;
    PlayCamera.rotation.z = shipX / 5000.0f;
    PlayCamera.Update();
}

// While nothing moves (paused, or the window in the background) the scene is still drawn where
// everything stands: the matrices follow the placements without moving anything. A game that
// begins in the background has had no frame of logic to set them, the view among them.
void PoseScene() {
    for (RockShield& rock : RockShields) rock.instance.Update();
    for (Alien& alien : Aliens) alien.instance.Update();
    GlobalShip.instance.Update();
    Backdrop.Update();
    Earth.Update();
    PlayCamera.Update();
}

// One flare serves the whole pool: it is moved to each flying shot and drawn there before the next
// shot takes it over.
void DrawShots(Shot (&pool)[kShotSlots], LensFlare& flare) {
    for (Shot& shot : pool) {
        if (shot.state != ShotFlying) continue;
        shot.Draw();
        const Vector3& p = shot.instance.object.position;
        flare.Update(p.x, p.y, p.z);
        flare.Draw();
    }
}

// The shards' matrices depend on their bursts' state alone, so they are built where the shards are
// drawn: by then the frame's first draws are out and the drawing threads work on them
// while this thread builds the matrices, instead of waiting for it.
void DrawScene(RenderDevice* device) {
    Backdrop.Draw();
    Earth.Draw();
    for (RockShield& rock : RockShields) {
        if (rock.active) rock.instance.Draw();
    }
    for (Alien& alien : Aliens) {
        if (alien.state != AlienState::Empty) alien.instance.Draw();
    }
    for (Capsule& capsule : Capsules) {
        if (capsule.state == CapsuleFalling) capsule.instance.Draw();
    }
    DrawShots(AlienShots, AlienShotFlare);
    DrawShots(Lasers, LaserFlare);
    DrawShots(PlasmaShots, PlasmaFlare);
    for (int i = 0; i < kExplosionSlots; ++i) {
        if (ExplosionBillboards[i].active) ExplosionBillboards[i].Draw();
        if (ExplosionParticles[i].active) {
            ExplosionParticles[i].UpdateMatrices();
            ExplosionParticles[i].Draw();
        }
    }
    const PlayerShip& ship = GlobalShip;
    if (ship.state != ShipState::Destroyed && !ship.hidden) {
        // The raised ambient light is meant for the ship alone, so it goes back to 0 before the
        // flare and the shield are drawn.
        if (device) device->SetRenderState(RenderState::Ambient, kShipAmbient);
        GlobalShip.instance.Draw();
        if (device) device->SetRenderState(RenderState::Ambient, 0);
        const Vector3& p = ship.instance.object.position;
        // The flare sits 3.25 units towards smaller z, on the side of the ship away from the
        // formation.
        EngineFlare.Update(p.x, p.y, p.z - 3.25f);
        EngineFlare.Draw();
    }
    // The hidden flag is left out of this test, so the shield is still drawn in frames where the
    // ship itself is not.
    if (ship.state != ShipState::Destroyed) GlobalShipShield.Draw();
    if (ShieldBreakParticles.active) {
        ShieldBreakParticles.UpdateMatrices();
        ShieldBreakParticles.Draw();
    }
}

void DrawDisplay() {
    // A level at or beyond the table's end shows the last picture instead of reading past it.
    ScreenImage& meter = PowerMeterPictures[powerLevel < kPowerMeterLevels ? powerLevel : kPowerMeterLevels - 1];
    meter.Build();
    meter.Draw();

    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", score);
    ScoreText.Clear();
    ScoreText.Append(digits);
    ScoreText.Draw();

    // A single icon is moved, rebuilt and drawn once per life, each a picture's width to the right
    // of the last; with no lives left nothing is drawn.
    for (int i = 0; i < lives; ++i) {
        ExtraShipIcon.left = 8.0f * ScreenScale + static_cast<float>(i) * ExtraShipIcon.width;
        ExtraShipIcon.top = 8.0f * ScreenScale;
        ExtraShipIcon.Build();
        ExtraShipIcon.Draw();
    }
}

// MessageText with `text`, centred on the screen.
void DrawCentred(const char* text) {
    TextBox& box = MessageText;
    box.Clear();
    box.Append(text);
    if (box.font) {
        // Every character counts as one cell wide. On a screen 640 wide with cells of 16, the six
        // letters of PAUSED take 96 and start at x = 272.
        const float length = static_cast<float>(std::strlen(text));
        box.x = static_cast<int16_t>((ScreenWidth - length * box.font->cellWidth) / 2.0f);
        box.y = static_cast<int16_t>((ScreenHeight - box.font->cellHeight) / 2.0f);
    }
    box.Draw();
}

// A finished fade-out means the next wave while Running and the end of the game while Stopped; in
// the other modes it does nothing here. While the victory message shows, the Stopped case only
// removes the ship: the fade-in, the high score entry and the end of play wait until the message
// has gone.
void Transitions(bool finishedOut) {
    if (PlayMode == Running && finishedOut) BeginWave(false);
    if (PlayMode == Stopped && finishedOut) {
        GlobalShip.state = ShipState::Destroyed;
        if (!VictoryMessage.showing) {
            GlobalScreenFade.Run(FadeInStart, 0);
            InPlay = 0;
            GlobalHighScoreTable.Insert(score, waveNumber);
        }
    }
}
}  // namespace

void PlayFrame() {
    GlobalMouse.Read();
    const float moveX = GlobalMouse.dx / 3.0f;
    const bool fireHeld = GlobalMouse.leftButton != 0;
    if (PlayMode != Paused && PlayMode != Inactive) {
        Logic(moveX, fireHeld);
    } else {
        PoseScene();
    }

    // The clear is the scene's first draw: with several drawing threads, each clears the rows it
    // goes on to draw, where a clear before the scene left every row in the recording thread's cache.
    RenderDevice* device = GlobalRenderer.device;
    if (device) device->BeginScene();
    ClearScreen();
    DrawScene(device);
    DrawDisplay();

    ScreenFade& fade = GlobalScreenFade;
    fade.Run(FadeStep, 0);
    const bool finishedOut = fade.FadePhase == FadeIdle && fade.LastFadePhase == FadingOut;
    Transitions(finishedOut);

    if (WaveBanner.showing) {
        WaveBanner.counter += 1;
        if (WaveBanner.counter >= kBannerFrames) WaveBanner.showing = 0;
        char banner[16];
        std::snprintf(banner, sizeof banner, "Wave %u", waveNumber);
        DrawCentred(banner);
    }
    if (VictoryMessage.showing) {
        VictoryMessage.counter += 1;
        VictoryText.Draw();
        if (VictoryMessage.counter >= kVictoryFrames) VictoryMessage.showing = 0;
    }
    if (PlayMode == Paused) {
        if (fade.FadePhase == FadeIdle && fade.LastFadePhase == FadingIn) ResumePlay();
        DrawCentred("PAUSED");
    }
    if (device) device->EndScene();
    ShowFrame();
}
