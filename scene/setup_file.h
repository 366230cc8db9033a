#pragma once
// "Data/Setup.vlf": a scene file whose chunk 0 is the setup record. Its one reader and one writer,
// used by the game at start-up, the renderer, the setup tool, the tests and the fuzz target alike,
// so that what the tool saves is what the game obeys.

#include <cstddef>

#include "scene/setup_record.h"

inline constexpr char kSetupFilePath[] = "Data/Setup.vlf";

// Chunk 0 of the scene file at `gamePath` into `record` when it is a setup record. False, with
// `record` untouched, when the file is missing, damaged, empty or holds some other chunk first:
// neither the game nor the tool can pick a window or a resolution from it.
bool ReadSetupFile(const char* gamePath, SetupRecord* record);

// Writes `record` as the only chunk of a new file at `gamePath`, replacing the old file whole
// (ReplaceDataFile), so the file is never left half written. False when any step fails; `why`
// then holds the reason in a few words, and the old file is as it was.
bool WriteSetupFile(const SetupRecord& record, const char* gamePath, char* why, size_t whySize);
