// Feeds arbitrary bytes as the setup file to ReadSetupFile, the reader the game runs at start-up,
// and writes an accepted record back with WriteSetupFile, the setup tool's writer: it must read
// back the same, so what the setup tool saves is what the game obeys.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "scene/setup_file.h"
#include "tests/support/fuzz_input_folder.h"

namespace {
bool SameRecord(const SetupRecord& a, const SetupRecord& b) {
    return a.displayDriverGuid == b.displayDriverGuid && a.deviceGuid == b.deviceGuid && a.windowed == b.windowed &&
           a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel;
}

void ReadAndRewrite(const char* path) {
    SetupRecord setup;
    if (!ReadSetupFile(path, &setup)) return;
    char why[128];
    if (!WriteSetupFile(setup, "rewritten.vlf", why, sizeof why)) std::abort();
    SetupRecord again;
    if (!ReadSetupFile("rewritten.vlf", &again) || !SameRecord(setup, again)) std::abort();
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
