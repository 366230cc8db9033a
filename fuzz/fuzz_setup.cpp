// Feeds arbitrary bytes as the setup file to the reading the game does at start-up (a scene file
// whose first chunk is the setup record) and writes an accepted record back: it must read back
// the same, so what the setup tool saves is what the game obeys.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "scene/scene_file.h"
#include "scene/setup_record.h"
#include "tests/support/fuzz_input_folder.h"

namespace {
bool ReadSetup(const char* path, SetupRecord* setup) {
    SceneFile file;
    file.Init();
    const bool usable = file.Read(path) && file.chunkCount > 0 && file.chunks[0].Kind() == ChunkKind::Setup;
    if (usable) *setup = file.chunks[0].setup;
    file.Release();
    return usable;
}

bool SameRecord(const SetupRecord& a, const SetupRecord& b) {
    return std::memcmp(&a.displayDriverGuid, &b.displayDriverGuid, sizeof a.displayDriverGuid) == 0 &&
           std::memcmp(&a.deviceGuid, &b.deviceGuid, sizeof a.deviceGuid) == 0 && a.windowed == b.windowed &&
           a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel;
}

void ReadAndRewrite(const char* path) {
    SetupRecord setup;
    if (!ReadSetup(path, &setup)) return;
    SceneFile file;
    file.Init();
    SceneChunk* chunk = file.AddChunk();
    if (!chunk) std::abort();
    chunk->Init("velmora_init", static_cast<int32_t>(file.chunkCount));
    chunk->setup = setup;
    if (!file.Write("rewritten.vlf")) std::abort();
    file.Release();
    SetupRecord again;
    if (!ReadSetup("rewritten.vlf", &again) || !SameRecord(setup, again)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInputFolder::Create("Setup.vlf");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInputFolder::Run(data, size, ReadAndRewrite);
    return 0;
}
