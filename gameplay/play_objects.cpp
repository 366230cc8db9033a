/*
 * Fills the global objects of play with their models, placements and lights, and later gives the
 * models back. Loading initialises each object before its file is read, and the small helpers
 * repeat that for the shot pools and the scenery. The aliens get no model here, because the wave
 * created at this point is empty and PlaceAliens fills their slots later. Releasing also resets
 * the states that drawing looks at, and leaves the camera, the lights and the shared spark sprite
 * alone.
 */
#include "gameplay/play_objects.h"

#include <cmath>
#include <limits>

#include "gameplay/alien_wave.h"
#include "gameplay/capsules.h"
#include "gameplay/play_clock.h"
#include "gameplay/play_state.h"
#include "gameplay/shields.h"
#include "scene/model.h"
#include "scene/scene_globals.h"

namespace {
constexpr uint8_t kDirectional = 3;
constexpr uint8_t kPoint = 1;

// With facePlayer the shots are turned by 3.141 radians about y, close to half a turn, so their
// model points the opposite way along z.
void LoadShots(Shot (&pool)[kShotSlots], const char* path, bool facePlayer) {
    for (Shot& shot : pool) {
        shot.Init();
        if (facePlayer) shot.instance.object.SetRotation(0.0f, 3.141f, 0.0f);
        shot.Load(path);
    }
}

void ReleaseShots(Shot (&pool)[kShotSlots]) {
    for (Shot& shot : pool) {
        shot.Release();
        // An idle slot is passed over by DrawShots, so a released shot is not drawn.
        shot.state = ShotIdle;
    }
}

void LoadScenery(ModelInstance& scenery, float x, float y, float z, float rx, float ry, float rz, const char* path) {
    scenery.Init();
    scenery.object.SetPosition(x, y, z);
    scenery.object.SetRotation(rx, ry, rz);
    scenery.Load(path);
}
}  // namespace

void LoadPlayObjects() {
    // Moves the clock's zero to this moment. Readings kept from before, such as the start of super
    // plasma, cannot be compared with those taken after it.
    PlayClock::Start();

    PlayCamera.Init();
    PlayCamera.MakeCurrent();
    // The height, the depth and the tilt about x come from here: Logic changes only the camera's x
    // and its other two angles.
    PlayCamera.SetPosition(0.0f, 75.0f, -30.0f);
    PlayCamera.SetRotation(-0.8f, 0.0f, 0.0f);

    GlobalShip.Init();
    GlobalShip.Load("Data/models\\ship.vlf");

    GlobalShipShield.Init();
    GlobalShipShield.Load("Data/models\\shipshield.vlf");

    ShieldBreakParticles.Init(1);

    SetUpCapsules();

    LoadShots(AlienShots, "Data/models\\Laser2.vlf", true);
    LoadShots(Lasers, "Data/models\\Laser.vlf", false);
    LoadShots(PlasmaShots, "Data/models\\SuperPlasma.vlf", false);

    for (Billboard& billboard : ExplosionBillboards) {
        billboard.Init(BillboardBlended);
        billboard.Load("Data/billboards\\Explosion1.vlf");
    }
    // The sprite of every spark: the shield-break burst made it already, so this load counts one
    // more use of its model, which the shutdown's sprite release gives back.
    ParticleSprite.Init(BillboardBlended);
    ParticleSprite.Load("Data/billboards\\particle01.vlf");
    for (ParticleSystem& burst : ExplosionParticles) burst.Init(1);

    PlaceRockShields();

    GlobalWave.Init();

    LoadScenery(Backdrop, 0.0f, -100.0f, 125.0f, 0.77f, 0.0f, 0.0f, "Data/models\\Backdrop.vlf");
    // Set on the model itself, not on the instance, so it has to follow the load and needs a model
    // to be there.
    if (Backdrop.model) Backdrop.model->materialIndex = 1;
    LoadScenery(Earth, 0.0f, -100.0f, 150.0f, -0.3f, 0.0f, -0.07f, "Data/models\\Earth.vlf");

    // About 1.8e19, the largest range whose square still fits in a float.
    const float unlimited = std::sqrt(std::numeric_limits<float>::max());
    SceneLight.Create(kDirectional, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 1.0f, 1.5f, 1.5f, 1.5f, 1.0f, 1.0f, 1.0f, 0.0f,
                      unlimited);
    SceneLight.Enable();
    // Unlike SceneLight, the two point lights are only created here, not enabled; BeginWave also
    // turns both off at the start of each wave.
    PlayerShotLight.Create(kPoint, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.5f,
                           18.0f);
    AlienShotLight.Create(kPoint, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 18.0f);

    // The two arrays run in parallel, flare i loading path i, so a new flare needs an entry in
    // both and a higher loop limit.
    LensFlare* flares[] = {&LaserFlare, &AlienShotFlare, &PlasmaFlare, &EngineFlare};
    const char* flarePaths[] = {"Data/Lens Flares\\LensFlare01.vlf", "Data/Lens Flares\\LensFlare02.vlf",
                                "Data/Lens Flares\\LensFlare03.vlf", "Data/Lens Flares\\LensFlare04.vlf"};
    for (int i = 0; i < 4; ++i) {
        flares[i]->Init();
        flares[i]->Load(flarePaths[i]);
    }
}

void ReleasePlayObjects() {
    for (int i = 0; i < kExplosionSlots; ++i) {
        ExplosionBillboards[i].Release();
        ExplosionBillboards[i].active = 0;
        ExplosionParticles[i].Release();
    }
    // These models were taken by PlaceAliens during play, not by LoadPlayObjects.
    for (Alien& alien : Aliens) alien.Release();
    for (RockShield& rock : RockShields) rock.Release();
    GlobalShip.Release();
    GlobalShipShield.Release();
    GlobalShipShield.state = ShieldOff;
    ShieldBreakParticles.Release();
    for (Capsule& capsule : Capsules) capsule.Release();
    ReleaseShots(AlienShots);
    ReleaseShots(Lasers);
    ReleaseShots(PlasmaShots);
    Earth.Release();
    Backdrop.Release();
    LaserFlare.Release();
    AlienShotFlare.Release();
    PlasmaFlare.Release();
    EngineFlare.Release();
}
