#pragma once
// "flare" chunk: one flare of a lens flare; the chunk's parentNumber names its "lens_flare".
// Values are written with three decimals, so a value read back is rounded to the thousandth.

#include <cstdio>

class SceneTextReader;

struct FlarePayload {
    float position = 0.0f;  // 1 at the light, 0 at the screen centre, negative beyond it
    float size = 0.0f;
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
    char textureName[256] = {};

    bool Read(SceneTextReader& reader);
    void Write(FILE* file) const;
};
