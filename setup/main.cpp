// The setup tool, first form: keeps an existing Data/Setup.vlf, or writes the default choice (the
// primary display, our software device, a 640 x 480 window) so the game can start. The dialog that
// lists drivers, devices and resolutions replaces this.
#include <cstdio>

#include "platform/graphics/graphics_constants.h"
#include "scene/scene_file.h"

int main() {
    SceneFile existing;
    existing.Init();
    const bool present = existing.Read("Data/Setup.vlf") && existing.chunkCount > 0;
    existing.Release();
    if (present) return 0;

    SceneFile file;
    file.Init();
    SceneChunk* chunk = file.AddChunk();
    if (!chunk) return 1;
    chunk->Init("velmora_init", static_cast<int32_t>(file.chunkCount));
    chunk->setup.displayDriverGuid = Guid{};
    chunk->setup.deviceGuid = kRgbDeviceGuid;
    chunk->setup.windowed = 1;
    chunk->setup.width = 640;
    chunk->setup.height = 480;
    chunk->setup.bitsPerPixel = 16;
    const bool written = file.Write("Data/Setup.vlf");
    file.Release();
    if (!written) {
        std::fprintf(stderr, "Save Error: Data/Setup.vlf could not be written.\n");
        return 1;
    }
    return 0;
}
