// Feeds arbitrary bytes as a model scene file to model building (with a headless display, so the
// vertex buffers are made and filled): every index the file holds must be checked before use.
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/display_device.h"
#include "platform/graphics/headless/headless_display.h"
#include "render/render_globals.h"
#include "scene/model.h"
#include "scene/scene_globals.h"
#include "tests/support/fuzz_input_folder.h"

namespace {
void BuildModel(const char* path) {
    GlobalModelRegistry.Init();
    GlobalTextureRegistry.Init();
    Model* model = GlobalModelRegistry.Create(path);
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
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInputFolder::Create("input.vlf");
    HeadlessResetDisplay();
    CreateDisplayDevice(nullptr, &GlobalRenderer.displayDevice);
    GlobalRenderer.displayDevice->QueryGraphics3D(&GlobalRenderer.graphics3D);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInputFolder::Run(data, size, BuildModel);
    return 0;
}
