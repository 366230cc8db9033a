#pragma once
// One picture of a lens flare, placed on the line from the bright point through the screen centre.

#include "render/screen_image.h"

struct Flare {
    float screenX = 0.0f, screenY = 0.0f;   // centre on the screen from the last placing
    float position = 0.0f;   // 1 at the bright point, 0 at the screen centre, negative beyond it
    float size = 0.0f;       // picture scale (times ScreenScale)
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
    ScreenImage picture;
    char textureName[256] = {};

    // Stores the values and prepares the picture: that colour, scale `size`, additive and smooth.
    void Init(float newPosition, float newSize, float newRed, float newGreen, float newBlue, float newAlpha);
    // Loads the whole picture at `path`.
    void SetTexture(const char* path);
    // Centres the picture on (screenX, screenY) and builds it.
    void Place();
    void Draw();
    void Release();
};
