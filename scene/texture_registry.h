#pragma once
// Every texture loaded by picture file name, in order of loading; each stays until shutdown. A
// picture "<base>NN.bmp" with a companion scene file "<base>.vlf" beside it holding a "texture"
// chunk becomes an animated texture: a chain of frames owned by its first frame.

#include "render/source_rect.h"
#include "render/texture.h"
#include "scene/pointer_list.h"

struct TextureRegistry {
    PointerList<Texture> textures;

    // Empty registry.
    void Init();
    // The first texture whose name equals `path` exactly, or nullptr.
    Texture* Find(const char* path);
    // A new texture appended to the registry (never shared: see Find), created from `path` and
    // `rect` (nullptr: the whole picture), with its frames when it has a companion file. The frames
    // after the first get the companion's frame names and frame time. nullptr when memory runs out.
    Texture* Load(const char* path, const SourceRect* rect);
    // Releases every texture and its frames, then the records; harmless when repeated.
    void Release();
};

// The companion scene file of a picture: the path without its last six characters (a two-digit
// frame number and ".bmp") plus ".vlf". False for a path too short to have one.
bool CompanionPath(const char* picturePath, char* out, size_t outSize);
