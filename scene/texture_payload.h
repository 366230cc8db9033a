#pragma once
// "texture" chunk: the frames of an animated texture, in display order.

#include <cstdint>
#include <cstdio>

#include "scene/name_list.h"

class SceneTextReader;

struct TexturePayload {
    uint16_t frameCount = 0;
    NameList frameNames;      // picture file of each frame, as full data paths
    float frameTime = 0.0f;   // game frames each animation frame stays on screen

    void Init();
    void Release();
    // frameCount (its low 16 bits), one name per frame, frameTime, "}".
    bool Read(SceneTextReader& reader);
    // The layout Read expects; the game never writes these, the content generator does.
    void Write(FILE* file) const;
};
