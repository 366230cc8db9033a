// Feeds arbitrary bytes as a .bmp picture to the picture reader and the conversion into a texture
// surface: neither may read or write outside its buffers, whatever the headers claim.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/graphics/display_device.h"
#include "platform/graphics/headless/headless_display.h"
#include "platform/graphics/graphics_constants.h"
#include "render/bmp_image.h"

namespace {
DisplayDevice* gDisplay = nullptr;
Surface* gSurface = nullptr;
}  // namespace

namespace {
char gHome[4096];
const char* gFolder = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Inputs are written into a folder of their own; the fuzzer's own working folder (where its
    // corpus paths are relative to) is left alone between runs.
    static char folder[] = "/tmp/quorvik-fuzz-bmp-XXXXXX";
    if (!mkdtemp(folder) || !getcwd(gHome, sizeof gHome)) std::abort();
    gFolder = folder;
    HeadlessResetDisplay();
    CreateDisplayDevice(nullptr, &gDisplay);
    gDisplay->SetCooperativeLevel(nullptr, kCoopNormal);
    SurfaceDesc desc;
    desc.size = sizeof desc;
    desc.flags = kDescCaps | kDescWidth | kDescHeight;
    desc.caps = kCapsTexture;
    desc.width = 64;
    desc.height = 32;
    gDisplay->CreateSurface(&desc, &gSurface);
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
    FILE* file = std::fopen("input.bmp", "wb");
    if (!file) return;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    BmpImage image;
    image.Init();
    if (image.Load("input.bmp")) {
        // Whole, a piece reaching past the picture, and a piece starting outside it.
        image.CopyToSurface(SourceRect{0, 0, static_cast<float>(image.width), static_cast<float>(image.height)}, gSurface);
        image.CopyToSurface(SourceRect{3.5f, 2.0f, 500.0f, 500.0f}, gSurface);
        image.CopyToSurface(SourceRect{-8.0f, 9000.0f, 4.0f, 4.0f}, gSurface);
    }
    image.Release();
}
