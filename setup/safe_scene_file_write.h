#pragma once
// Writes a scene file so that the file at its path is always whole: the new text goes to a file
// beside it ("<path>.new"), is flushed to the disk, and then takes the old file's place in one
// rename. A write that fails removes what it wrote and leaves the old file as it was.

#include <cstddef>

struct SceneFile;

// False when any step fails; `why` then holds the reason in a few words (the system's, where it
// gave one).
bool WriteSceneFileSafely(const SceneFile& file, const char* gamePath, char* why, size_t whySize);
