// Feeds arbitrary bytes as a .bmp picture to the picture reader and the conversion into a texture
// surface: neither may read or write outside its buffers, whatever the headers claim.
#include <cstdint>

#include "platform/graphics/display_device.h"
#include "platform/graphics/headless/headless_display.h"
#include "platform/graphics/graphics_constants.h"
#include "render/bmp_image.h"
#include "tests/support/fuzz_input_folder.h"

namespace {
DisplayDevice* gDisplay = nullptr;
Surface* gSurface = nullptr;

void ReadBmp(const char* path) {
    BmpImage image;
    image.Init();
    if (image.Load(path)) {
        // Whole, a piece reaching past the picture, and a piece starting outside it.
        image.CopyToSurface(SourceRect{0, 0, static_cast<float>(image.width), static_cast<float>(image.height)}, gSurface);
        image.CopyToSurface(SourceRect{3.5f, 2.0f, 500.0f, 500.0f}, gSurface);
        image.CopyToSurface(SourceRect{-8.0f, 9000.0f, 4.0f, 4.0f}, gSurface);
    }
    image.Release();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInputFolder::Create("input.bmp");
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInputFolder::Run(data, size, ReadBmp);
    return 0;
}
