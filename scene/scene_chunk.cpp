/*
 * Turns one keyword-tagged block of scene text into a payload and back. The keyword is the sole
 * selector: Init, Read and Write each ask Kind and hand over to the matching payload, so the
 * keyword has to be in place before that choice is made. The three header numbers are handled
 * here, and the text after them is left to the payload. Release ignores the keyword.
 */
#include "scene/scene_chunk.h"

#include <cstring>

#include "scene/scene_text_reader.h"

ChunkKind SceneChunk::Kind() const {
    if (std::strcmp(keyword, "texture") == 0) return ChunkKind::Texture;
    if (std::strcmp(keyword, "model") == 0) return ChunkKind::Model;
    if (std::strcmp(keyword, "flare") == 0) return ChunkKind::Flare;
    if (std::strcmp(keyword, "lens_flare") == 0) return ChunkKind::LensFlare;
    if (std::strcmp(keyword, "path") == 0) return ChunkKind::Path;
    if (std::strcmp(keyword, kSetupKeyword) == 0) return ChunkKind::Setup;
    return ChunkKind::None;
}

void SceneChunk::Init(const char* newKeyword, int32_t newNumber) {
    std::strncpy(keyword, newKeyword, sizeof keyword - 1);
    // strncpy adds no NUL when the source fills its limit, so a keyword of 255 characters or more
    // is ended here, after its first 255.
    keyword[sizeof keyword - 1] = '\0';
    number = newNumber;
    parentNumber = 0;
    reserved = 0;
    switch (Kind()) {
        case ChunkKind::Texture: texture.Init(); break;
        case ChunkKind::Model: model.Init(); break;
        default: break;
    }
}

bool SceneChunk::Read(SceneTextReader& reader) {
    // The keyword's line end comes first in the layout: "%s\n{".
    reader.SkipWhitespace();
    reader.Expect('{');
    reader.SkipWhitespace();
    number = reader.Int();
    parentNumber = reader.Int();
    reserved = reader.Int();
    switch (Kind()) {
        case ChunkKind::Texture: return texture.Read(reader);
        case ChunkKind::Model: return model.Read(reader);
        case ChunkKind::Flare: return flare.Read(reader);
        case ChunkKind::LensFlare: return lensFlare.Read(reader);
        case ChunkKind::Path: return path.Read(reader);
        case ChunkKind::Setup: return setup.Read(reader);
        case ChunkKind::None: break;
    }
    return !reader.Failed();
}

void SceneChunk::Write(FILE* file) const {
    // Read takes the three numbers in this same order; the tabs and line ends between them are
    // plain whitespace to it.
    std::fprintf(file, "%s\n{\n\t%d\n\t%d\n\t%d\n\n", keyword, number, parentNumber, reserved);
    switch (Kind()) {
        case ChunkKind::Texture: texture.Write(file); break;
        case ChunkKind::Model: model.Write(file); break;
        case ChunkKind::Flare: flare.Write(file); break;
        case ChunkKind::LensFlare: lensFlare.Write(file); break;
        case ChunkKind::Path: path.Write(file); break;
        case ChunkKind::Setup: setup.Write(file); break;
        case ChunkKind::None: break;
    }
}

void SceneChunk::Release() {
    // Every payload is released whatever the keyword says, so nothing leaks if the keyword was
    // changed after the payload was filled.
    texture.Release();
    model.Release();
    path.Release();
    // With an empty keyword Kind returns None, so a released chunk no longer selects a payload.
    keyword[0] = '\0';
    number = parentNumber = reserved = 0;
}
