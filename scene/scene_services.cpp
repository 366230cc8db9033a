/*
 * Defines the shared scene registries and the particle sprite, and brings the services up and
 * down: models are released before textures and textures before materials, the reverse of the
 * order in which they were prepared.
 */
#include "scene/scene_services.h"

#include "math/material_list.h"
#include "render/camera_registry.h"
#include "render/render_globals.h"
#include "scene/scene_globals.h"

ModelRegistry GlobalModelRegistry;
TextureRegistry GlobalTextureRegistry;
Billboard ParticleSprite;

void SetUpSceneServices() {
    CameraRegistry::Init();
    GlobalPointProjector.Create();
    GlobalMaterials.Init();
    GlobalTextureRegistry.Init();
    GlobalModelRegistry.Init();
    GlobalMaterials.AddGameMaterials();
}

void ReleaseSceneServices() {
    GlobalModelRegistry.Release();
    GlobalTextureRegistry.Release();
    GlobalMaterials.Clear();
    CameraRegistry::Release();
    GlobalPointProjector.Release();
}
