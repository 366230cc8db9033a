#pragma once
// A picture drawn flat on the screen from pre-transformed, already lit vertices: one textured quad
// for a picture (or piece) up to 256 x 256, or power-of-two tiles of at most 256 for a larger one.
// Sizes and positions are for the 640 x 480 reference screen and are multiplied by ScreenScale when
// the image is loaded, unless it is Unscaled. Its textures belong to the texture registry.

#include <cstdint>

#include "diag/owned.h"
#include "math/matrix4.h"
#include "platform/graphics/screen_vertex.h"
#include "render/source_rect.h"
#include "scene/model.h"

enum ScreenImageFlags : uint32_t {
    Additive = 1,   // adds its colour to the picture behind it
    Unscaled = 2,   // sizes are screen pixels whatever ScreenScale is
    Smooth = 4,     // linear filtering with clamped addressing (otherwise point filtering)
};

struct ScreenImage {
    static constexpr float kTileSize = 256.0f;

    float left = 0.0f, top = 0.0f;       // screen position of the top-left corner; set before Build
    float depth = 0.0f;                  // added to every vertex z
    float width = 0.0f, height = 0.0f;   // drawn size (single quads; tiles leave these alone)
    float halfWidth = 0.0f, halfHeight = 0.0f;
    float scale = 1.0f;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // red, green, blue, alpha; set before Init
    uint32_t drawFlags = 0;
    uint32_t vertexCount = 0;
    OwnedArray<ScreenVertex> layoutVertices;   // corners relative to the top-left corner
    OwnedArray<ScreenVertex> screenVertices;
    uint32_t faceCount = 0;
    OwnedArray<ModelFace> faces;                // the first face of each quad holds its texture
    uint32_t indexCount = 0;
    OwnedArray<uint16_t> indices;
    Matrix4 matrix;

    // Counts 0, no arrays; stores scale and flags and multiplies red, green and blue by alpha once.
    void Init(float newScale, uint32_t newDrawFlags);
    // Loads `path` (nullptr rect: the whole picture) through the texture registry and builds the
    // quad or the tiles. Loading again replaces what the last load built.
    void Load(const char* path, const SourceRect* rect);
    // Moves the layout corners to (left, top, depth) into the screen vertices.
    void Build();
    // Draws every quad over everything drawn before it; every state it changes is set back to the
    // renderer's default afterwards.
    void Draw();
    // Frees the arrays; harmless when repeated.
    void Release();
};

// Cuts `length` pixels into tile sides: 256 while that fits, then halving (640 gives 256, 256,
// 128). Returns the number of sides written into `sides` (at most `capacity`).
uint32_t CutIntoTiles(uint32_t length, float* sides, uint32_t capacity);
