// Feeds arbitrary bytes as a model scene file to model building (with a headless display, so the
// vertex buffers are made and filled): every index the file holds must be checked before use.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/graphics/display_device.h"
#include "platform/graphics/headless/headless_display.h"
#include "render/render_globals.h"
#include "scene/model.h"
#include "scene/scene_globals.h"

namespace {
char gHome[4096];
const char* gFolder = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Inputs are written into a folder of their own; the fuzzer's own working folder (where its
    // corpus paths are relative to) is left alone between runs.
    static char folder[] = "/tmp/quorvik-fuzz-model-XXXXXX";
    if (!mkdtemp(folder) || !getcwd(gHome, sizeof gHome)) std::abort();
    gFolder = folder;
    HeadlessResetDisplay();
    CreateDisplayDevice(nullptr, &GlobalRenderer.displayDevice);
    GlobalRenderer.displayDevice->QueryGraphics3D(&GlobalRenderer.graphics3D);
    return 0;
}

static void RunOne(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (chdir(gFolder) != 0) std::abort();
    RunOne(data, size);
    if (chdir(gHome) != 0) std::abort();
    return 0;
}

static void RunOne(const uint8_t* data, size_t size) {
    FILE* file = std::fopen("input.vlf", "wb");
    if (!file) return;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    GlobalModelRegistry.Init();
    GlobalTextureRegistry.Init();
    Model* model = GlobalModelRegistry.Create("input.vlf");
    if (model) {
        ++model->referenceCount;
        // Touch what the counts promise, as drawing does.
        uint32_t faces = 0;
        for (uint32_t g = 0; g < model->groupCount; ++g) faces += model->groups[g].faceCount;
        if (faces != model->faceCount || model->indexCount != 3 * model->faceCount) std::abort();
        for (uint32_t i = 0; i < model->indexCount; ++i) {
            if (model->indices[i] >= model->vertexCount) std::abort();
        }
        model->Release();
    }
    GlobalModelRegistry.Release();
    GlobalTextureRegistry.Release();
}
