#pragma once
// The one gate between the game's data paths and the file system. Every file the game or the
// setup tool opens goes through it.
//
// The game names its files as on its original platform: "\" and "/" both separate, capitals vary
// ("Data/models\ship.vlf", "data\waves\wave.1"). Each component that does not exist with its exact
// case matches an existing entry that differs only in case (the first in byte order when there
// are several); a component found in neither form is kept as written, so a file can be created.
// A path that is absolute, empty, or climbs out of its root with ".." is refused: content files
// name other files, and must not reach outside the game's folders.
//
// Paths lead into two roots. The content root holds what the game ships and is only read; the
// player's root holds what the game writes (the display settings, the high-score table) and is
// the one root anything is written to or created in. A file is read from the player's root when it
// exists there, else from the content root. Until SetDataRoots says otherwise both are the working
// folder: a game folder with its own Data folder is read and written in place, as host paths
// relative to it.

#include <cstddef>
#include <cstdio>

constexpr size_t kMaxDataPath = 1024;

// Host folders of the two roots; nullptr (or "") for the working folder. False, with the roots
// unchanged, when a folder name does not fit. The folders must exist for paths to match their case.
bool SetDataRoots(const char* contentRoot, const char* playerRoot);

// Writes the host path in the player's root, where the file is written or created, into `out`;
// false when refused or when the result does not fit in `outSize` bytes.
bool ResolveDataPath(const char* gamePath, char* out, size_t outSize);

// Writes the host path the file is read from into `out`: the player's root when the file exists
// there, else the content root (whether the file exists there or not). False as ResolveDataPath.
bool FindDataFile(const char* gamePath, char* out, size_t outSize);

// Creates every missing folder along a data path ("Data/Lens Flares") in the player's root,
// reusing a folder that exists in another case. False, after saying why on stderr, when one is
// refused or cannot be made.
bool MakeDataFolders(const char* gamePath);

// fopen of a data path: a reading mode ("r", "rb") opens the file FindDataFile names, any other
// mode the one ResolveDataPath names. nullptr when refused or when the file cannot be opened.
FILE* OpenDataFile(const char* gamePath, const char* mode);

// When the player's root lacks the file and the content root has it, copies it there (through
// ReplaceDataFile, so a failed copy leaves nothing half written). True when the
// player's root holds the file afterwards or there was nothing to copy; false, after saying why on
// stderr, when the copy failed. Nothing happens while both roots are the same folder.
bool CopyDataFileToPlayer(const char* gamePath);
