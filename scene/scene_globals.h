#pragma once
// The scene services' globals. SetUpSceneServices and ReleaseSceneServices prepare and empty the
// registries; models and textures are added by their users' loads. ParticleSprite is loaded by
// every particle system's Init and released by its Release.

#include "render/billboard.h"
#include "scene/model_registry.h"
#include "scene/texture_registry.h"

extern ModelRegistry GlobalModelRegistry;
extern TextureRegistry GlobalTextureRegistry;
// The one camera-facing picture that draws every spark of every particle system.
extern Billboard ParticleSprite;
