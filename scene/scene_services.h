#pragma once
// The shared drawing services, prepared once at start-up after CreateRender and released once at
// shutdown after every model, texture, billboard, lens flare and particle system user.

// No current camera, the point projector (when the 3D object exists), the three game materials,
// empty texture and model registries.
void SetUpSceneServices();
// Models, textures, materials, the current camera link and the point projector go.
// Harmless when repeated or when nothing was set up.
void ReleaseSceneServices();
