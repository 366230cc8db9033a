/*
 * Copies the first chunk's setup record out by value before the scene file is released.
 */
#include "render/setup_file.h"

#include "scene/scene_file.h"

SetupRecord ReadSetupFile(const char* path) {
    SceneFile file;
    file.Init();
    file.Read(path);
    SetupRecord record;
    if (file.chunkCount > 0) record = file.chunks[0].setup;
    file.Release();
    return record;
}
