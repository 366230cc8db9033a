/*
 * Moves the setup record between the caller and chunk 0 of a temporary SceneFile.
 */
#include "scene/setup_file.h"

#include <cstdio>

#include "platform/files/file_replacement.h"
#include "scene/scene_file.h"

namespace {
bool WriteScene(FILE* out, const void* context) { return static_cast<const SceneFile*>(context)->WriteTo(out); }
}  // namespace

bool ReadSetupFile(const char* gamePath, SetupRecord* record) {
    SceneFile file;
    file.Init();
    // The order of the tests matters: chunks[0] is looked at only once the read has succeeded and
    // a chunk exists.
    const bool usable = file.Read(gamePath) && file.chunkCount > 0 && file.chunks[0].Kind() == ChunkKind::Setup;
    if (usable) *record = file.chunks[0].setup;
    file.Release();
    return usable;
}

bool WriteSetupFile(const SetupRecord& record, const char* gamePath, char* why, size_t whySize) {
    SceneFile file;
    file.Init();
    SceneChunk* chunk = file.AddChunk();
    if (!chunk) {
        std::snprintf(why, whySize, "out of memory");
        return false;
    }
    chunk->Init(kSetupKeyword, static_cast<int32_t>(file.chunkCount));
    chunk->setup = record;
    // WriteScene gets the address of file back as its context, so file has to stay filled until
    // this call returns.
    const bool written = ReplaceDataFile(gamePath, WriteScene, &file, why, whySize);
    file.Release();
    return written;
}
