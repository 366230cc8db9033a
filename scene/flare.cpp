/*
 * Ties a position, size and colour to a ScreenImage; Init comes first, then SetTexture, and Place
 * before Draw once screenX and screenY are set.
 */
#include "scene/flare.h"

#include <cstdio>

void Flare::Init(float newPosition, float newSize, float newRed, float newGreen, float newBlue, float newAlpha) {
    position = newPosition;
    size = newSize;
    red = newRed;
    green = newGreen;
    blue = newBlue;
    alpha = newAlpha;
    // Set before picture.Init, which multiplies the colour by alpha.
    picture.colour[0] = red;
    picture.colour[1] = green;
    picture.colour[2] = blue;
    picture.colour[3] = alpha;
    picture.Init(size, Additive | Smooth);
}

void Flare::SetTexture(const char* path) {
    std::snprintf(textureName, sizeof textureName, "%s", path);
    picture.Load(textureName, nullptr);
}

void Flare::Place() {
    // The half sizes come from the loaded picture.
    picture.left = screenX - picture.halfWidth;
    picture.top = screenY - picture.halfHeight;
    picture.Build();
}

void Flare::Draw() {
    picture.Draw();
}

void Flare::Release() {
    picture.Release();
}
