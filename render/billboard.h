#pragma once
// A model always turned to face the camera, drawn with one texture that may be animated; an
// animated billboard switches itself off when its frames have run once. Counts itself as a user of
// its Model.

#include <cstdint>

#include "render/scene_object.h"

struct Model;
struct Texture;

enum BillboardFlags : uint32_t {
    BillboardBlended = 1,    // drawn additively without writing depth
    BillboardAnimated = 2,   // its texture has frames (set by Load)
};

struct Billboard {
    Model* model = nullptr;
    Texture* frame = nullptr;     // the frame shown now
    SceneObject object;           // only position and matrix are used
    uint32_t flags = 0;
    uint8_t active = 0;           // set by the owner; cleared when an animation has run once
    float elapsed = 0.0f;         // updates since the current frame began

    // No model; object of kind billboard; the flags given (the game passes BillboardBlended).
    void Init(uint32_t newFlags);
    // Shares the model of `path`, draws it fully self-lit, and shows the texture of its first face
    // (animated when that texture has frames).
    void Load(const char* path);
    // Faces the current camera (its angles; none: unturned) at `position`; an animated billboard
    // steps its frame and switches off after the last.
    void Update();
    // Draws the model's untransformed vertices with the current frame; blended billboards write no
    // depth. States are set back afterwards.
    void Draw();
    // As ModelInstance::Release.
    void Release();
};
