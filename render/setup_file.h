#pragma once
// Reading the display choice that the setup tool stores in "Data/Setup.vlf". Kept apart from the
// renderer so the scene-file reader and the device headers never meet in one source file.

#include "scene/setup_record.h"

// Chunk 0 of the scene file at `path` as a setup record (its keyword is not looked at), or an
// all-zero record (software device, full screen) when the file cannot be read or holds no chunk.
SetupRecord ReadSetupFile(const char* path);
