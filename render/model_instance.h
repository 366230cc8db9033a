#pragma once
// A model placed in the world with its own position, rotation and scale, lit by the scene's lights
// and drawn texture group by texture group. Counts itself as a user of its Model; never owns
// textures or materials.

#include <cstdint>

#include "math/bounding_sphere.h"
#include "render/scene_object.h"

struct Model;

struct ModelInstance {
    Model* model = nullptr;
    SceneObject object;
    BoundingSphere bounds;    // fitted at load around the instance's position then
    uint16_t flags = 0;       // bit 0: drawn with blending

    // No model; object of kind model instance.
    void Init();
    // Shares the model built from `path` (building it on first use) and fits `bounds` to its
    // vertices around the current position. A second load lets the first model go. True.
    bool Load(const char* path);
    // Rebuilds the world matrix from the placement.
    void Update();
    // Transforms and lights the model's vertices with the current world, view, projection, material
    // and lights, then draws one texture group at a time. Nothing without a model or a device.
    void Draw();
    // Gives up the use of the model and forgets it, so a second release cannot take a use that
    // belongs to another instance. Harmless when never loaded or already released.
    void Release();
};

// Finds or builds the model of `path` and counts one more user (shared by every model user).
Model* UseModel(const char* path);
// Gives up one use of `model` (nothing for nullptr) and clears the link.
void LeaveModel(Model*& model);
