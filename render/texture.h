#pragma once
// A picture (or a piece of one) in a 16-bit texture surface, keyed on pure cyan, with its sizes;
// the first frame of an animated texture owns the chain of frames after it.

#include <cstdint>

#include "render/source_rect.h"

class Surface;

struct Texture {
    static constexpr uint32_t kMaxWholeSide = 256;   // larger pictures are cut into tiles by their user

    char name[256] = {};
    uint32_t pictureWidth = 0;
    uint32_t pictureHeight = 0;
    uint32_t surfaceWidth = 0;
    uint32_t surfaceHeight = 0;
    Surface* surface = nullptr;
    uint16_t frameCount = 0;          // on the first frame of an animated texture
    Texture* previousFrame = nullptr;
    Texture* nextFrame = nullptr;     // owned
    float frameTime = 1.0f;           // how long this frame shows, in StepFrame's time units

    // Empty: no name, sizes 0, no surface, no links, frame time 1.
    void Init();
    // Loads `path` (a data path) into a new surface made by the renderer's display:
    //  - without a rect, the whole picture on a surface of its own size, or, for a picture larger
    //    than 256 either way, no surface and the picture's size in pictureWidth / pictureHeight;
    //  - with a rect, that piece on a surface whose sides are powers of two (at least 2) covering it.
    // A refused picture, or no display, gives no surface; a refused picture also gives sizes 0.
    void Create(const char* path, const SourceRect* rect);
    // Releases the frames after this one (from the end of the chain backwards) and the surface.
    // Harmless when never created or already released.
    void Release();
    // This frame while `time` <= frameTime, else the next frame (nullptr after the last).
    Texture* StepFrame(float time);
};
