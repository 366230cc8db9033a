// Feeds arbitrary bytes as a lens flare file to LensFlare::Load with the renderer made once on the
// headless display, then places and draws the flares as play does, for a point on the screen, one
// off it and one behind the camera. The flares name their pictures: the seeds' names exist as small
// pictures in the input folder, others are missing files.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/graphics/graphics_constants.h"
#include "platform/graphics/headless/headless_display.h"
#include "platform/graphics/render_device.h"
#include "platform/window/headless/headless_events.h"
#include "platform/window/window.h"
#include "render/camera.h"
#include "render/render_globals.h"
#include "render/renderer.h"
#include "scene/lens_flare.h"
#include "scene/setup_file.h"
#include "scene/scene_globals.h"
#include "scene/scene_services.h"
#include "tests/support/fuzz_input_folder.h"

namespace {
Camera gCamera;
LensFlare gFlare;

MessageResult Procedure(WindowHandle window, uint32_t message, MessageWord wParam, MessageLong lParam) {
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

// An 8 x 8 grey picture, 24 bits a pixel, bottom-up.
void WritePicture(const char* path) {
    uint8_t bytes[54 + 8 * 8 * 3] = {'B', 'M'};
    auto put = [&](int at, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put(2, sizeof bytes);
    put(10, 54);
    put(14, 40);
    put(18, 8);
    put(22, 8);
    bytes[26] = 1;
    bytes[28] = 24;
    for (size_t i = 54; i < sizeof bytes; ++i) bytes[i] = 0x80;
    FILE* file = std::fopen(path, "wb");
    if (!file) std::abort();
    std::fwrite(bytes, 1, sizeof bytes, file);
    std::fclose(file);
}

void WriteSetup() {
    char why[128];
    const SetupRecord record = SetupRecord::ForMode(kRgbDeviceGuid, 1, 64, 48);
    if (!WriteSetupFile(record, kSetupFilePath, why, sizeof why)) std::abort();
}

void StartRenderer() {
    mkdir("Data", 0755);
    mkdir("Data/Textures", 0755);
    for (const char* name : {"FlareDisc", "FlareGlow", "FlareHex", "FlareRing", "FlareStar"}) {
        char path[64];
        std::snprintf(path, sizeof path, "Data/Textures/%s.bmp", name);
        WritePicture(path);
    }
    WriteSetup();
    HeadlessResetDisplay();
    HeadlessEvents::Reset();
    WindowClass windowClass;
    windowClass.procedure = Procedure;
    windowClass.className = "Fuzz";
    if (RegisterWindowClass(windowClass) == 0) std::abort();
    WindowHandle window = CreateAppWindow(0, "Fuzz", "Quorvik", kWindowStylePopup | kWindowStyleVisible, 0, 0, 64,
                                          48, nullptr, nullptr, nullptr);
    if (!window || CreateRender(window) != 0) std::abort();
    SetUpSceneServices();
    gCamera.Init();
    gCamera.MakeCurrent();
    gCamera.SetPosition(0, 0, -10);
    gCamera.Update();
}

void ReadFlare(const char* path) {
    gFlare.Init();
    gFlare.Load(path);
    if (gFlare.flareCount > LensFlare::kMaxFlares) std::abort();
    ClearScreen();
    GlobalRenderer.device->BeginScene();
    gFlare.Update(1.0f, 0.5f, 0.0f);
    gFlare.Draw();
    gFlare.Update(500.0f, 0.0f, 0.0f);
    gFlare.Draw();
    gFlare.Update(0.0f, 0.0f, -20.0f);
    gFlare.Draw();
    GlobalRenderer.device->EndScene();
    gFlare.Release();
    // The registry keeps every texture until shutdown; emptied after each input, an input leaves
    // the heap as it found it, and the leak check has nothing to scan for (it ran after every
    // input that ended with more blocks than it began with, and took nineteen parts in twenty).
    GlobalTextureRegistry.Release();
    GlobalTextureRegistry.Init();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInputFolder::Create("flare.vlf");
    FuzzInputFolder::Within(StartRenderer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInputFolder::Run(data, size, ReadFlare);
    return 0;
}
