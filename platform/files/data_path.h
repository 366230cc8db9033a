#pragma once
// The one gate between the game's data paths and the file system. Every file the game or the
// setup tool opens goes through it.
//
// The game names its files as on its original platform: "\" and "/" both separate, capitals vary
// ("Data/models\ship.vlf", "data\waves\wave.1"). Each component that does not exist with its exact
// case matches an existing entry that differs only in case (the first in byte order when there
// are several); a component found in neither form is kept as written, so a file can be created.
// A path that is absolute, empty, or climbs out of the working folder with ".." is refused:
// content files name other files, and must not reach outside the game folder.

#include <cstddef>
#include <cstdio>

constexpr size_t kMaxDataPath = 1024;

// Writes the host path (relative to the working folder) into `out`; false when refused or when
// the result does not fit in `outSize` bytes.
bool ResolveDataPath(const char* gamePath, char* out, size_t outSize);

// Creates every missing folder along a data path ("Data/Lens Flares"), reusing a folder that
// exists in another case. False, after saying why on stderr, when one is refused or cannot be made.
bool MakeDataFolders(const char* gamePath);

// fopen of a resolved data path; nullptr when refused or when the file cannot be opened.
FILE* OpenDataFile(const char* gamePath, const char* mode);
