#pragma once
// Replacing a data file whole, so that a crash, a full disk or a second game in the same folder
// never leaves it torn or mixed: the new contents go to a temporary file created exclusively
// beside the file (a name no other process uses), are flushed and synced to the disk, then take
// the file's place in one rename, and the folder is synced so that the rename lasts. A file that
// is a symbolic link keeps its link: the file it leads to is the one replaced. A replaced file
// keeps its permission bits; a new one gets the usual ones (0666 less the umask). Any failure
// removes the temporary file and leaves the old file as it was.

#include <cstddef>
#include <cstdio>

// Writes the new contents into `out`; false when they could not be made or written.
using FileContentsWriter = bool (*)(FILE* out, const void* context);

// Replaces (or creates) the data file at `gamePath` with what `write` puts out. False when any
// step fails; `why` then holds the step and the system's reason in a few words.
bool ReplaceDataFile(const char* gamePath, FileContentsWriter write, const void* context, char* why, size_t whySize);
