#pragma once
// "lens_flare" chunk: how many "flare" chunks follow it and belong to it.

#include <cstdint>
#include <cstdio>

class SceneTextReader;

struct LensFlarePayload {
    uint8_t flareCount = 0;

    bool Read(SceneTextReader& reader);  // a number of which the low 8 bits count, then "}"
    void Write(FILE* file) const;
};
