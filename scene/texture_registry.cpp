/*
 * Loads textures by picture path into one list and chains the frames of animated ones. Load looks
 * for a companion file first, then creates the first frame from the picture, and links further
 * frames from the companion's names. The list holds just the first frame of a chain; the rest hang
 * from it.
 */
#include "scene/texture_registry.h"

#include <cstdio>
#include <cstring>

#include "scene/scene_file.h"

bool CompanionPath(const char* picturePath, char* out, size_t outSize) {
    const size_t length = std::strlen(picturePath);
    // The result needs the shortened path plus five bytes for .vlf and its closing zero:
    // Fire01.bmp has length 10 and needs 10 - 6 + 5 = 9.
    if (length < 6 || length - 6 + 5 > outSize) return false;
    std::memcpy(out, picturePath, length - 6);
    std::memcpy(out + length - 6, ".vlf", 5);
    return true;
}

void TextureRegistry::Init() {
    Release();
}

Texture* TextureRegistry::Find(const char* path) {
    return textures.FindFirst([path](const Texture& texture) { return std::strcmp(texture.name, path) == 0; });
}

Texture* TextureRegistry::Load(const char* path, const SourceRect* rect) {
    SceneFile companion;
    companion.Init();
    char companionPath[512];
    const bool animated = CompanionPath(path, companionPath, sizeof companionPath) &&
                          companion.Read(companionPath) && companion.chunkCount > 0;

    Owned<Texture> owned = MakeOwned<Texture>();
    if (!owned) return nullptr;
    Texture* texture = owned.get();
    if (!textures.Add(std::move(owned))) return nullptr;
    texture->Init();
    texture->Create(path, rect);

    if (animated) {
        const TexturePayload& chunk = companion.chunks[0].texture;
        texture->frameCount = chunk.frameCount;
        Texture* current = texture;
        for (uint32_t i = 1; i < chunk.frameCount; ++i) {
            Owned<Texture> frame = MakeOwned<Texture>();
            if (!frame) break;
            frame->Init();
            frame->Create(chunk.frameNames.Name(i), nullptr);
            current->nextFrame = frame.get();
            frame->previousFrame = current;
            current->frameTime = chunk.frameTime;
            // Gives up ownership to the chain, whose links alone now lead to this frame.
            current = frame.release();
        }
        // The last frame shows as long as the others, so an animation keeps an even pace.
        if (current != texture) current->frameTime = chunk.frameTime;
    }
    companion.Release();
    return texture;
}

void TextureRegistry::Release() {
    // Later frames are reached through these records, so they are released before the list lets
    // the records go.
    textures.ForEach([](Texture& texture) { texture.Release(); });
    textures.Release();
}
