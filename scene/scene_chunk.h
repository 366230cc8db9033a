#pragma once
// One chunk of a scene file: a keyword, a three-number header and the payload its keyword
// selects. Every chunk carries all six payloads; only the selected one is used. The kind is the
// exact, case-sensitive keyword, compared whenever it is needed.

#include <cstdint>
#include <cstdio>

#include "scene/flare_payload.h"
#include "scene/lens_flare_payload.h"
#include "scene/model_payload.h"
#include "scene/path_payload.h"
#include "scene/setup_record.h"
#include "scene/texture_payload.h"

class SceneTextReader;

enum class ChunkKind { None, Texture, Model, Flare, LensFlare, Path, Setup };

struct SceneChunk {
    char keyword[256] = {};
    int32_t number = 0;        // 1-based position when built
    int32_t parentNumber = 0;  // a flare names its lens_flare; 0 otherwise
    int32_t reserved = 0;
    TexturePayload texture;
    ModelPayload model;
    FlarePayload flare;
    LensFlarePayload lensFlare;
    PathPayload path;
    SetupRecord setup;

    // The kind `keyword` names (None for anything else).
    ChunkKind Kind() const;
    // Sets keyword and number, zeroes the rest of the header and prepares the payload.
    void Init(const char* newKeyword, int32_t newNumber);
    // From the opening brace on, into a chunk whose keyword is set. False when the input ends
    // early or a word does not fit (the caller refuses the file).
    bool Read(SceneTextReader& reader);
    // Keyword, brace, header, empty line, payload.
    void Write(FILE* file) const;
    // Frees the payload and empties the header; harmless when repeated.
    void Release();
};
