#pragma once
// A test seam of the file functions: makes the reading or the replacing of one data path fail as
// the system would (an I/O error, a full disk). Tests run as root, where taking away a permission
// does not stop a read, so they make the failure here instead. Nothing in the game sets it; with
// no fault set the file functions do exactly what the system does.

struct FileFaults {
    // From now on ReadDataFileStart of `gamePath` fails with `error` (an errno value).
    static void FailReads(const char* gamePath, int error);
    // From now on ReplaceDataFile of `gamePath` fails with `error` once the new contents are
    // written, before they take the old file's place.
    static void FailReplacements(const char* gamePath, int error);
    // No fault any more.
    static void Clear();

    // The error set for reading or replacing `gamePath` (compared as written), 0 for none.
    static int ReadError(const char* gamePath);
    static int ReplacementError(const char* gamePath);
};
