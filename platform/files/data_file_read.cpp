/*
 * Resolves the data path, reads one block from the start of the file and sorts the outcome: only
 * ENOENT from the open means Missing, while a refused path, an injected fault or a failed read is
 * Unreadable.
 */
#include "platform/files/data_file_read.h"

#include <cerrno>
#include <cstdio>

#include "platform/files/data_path.h"
#include "platform/files/file_faults.h"

DataFileRead ReadDataFileStart(const char* gamePath, void* buffer, size_t size, size_t* got, int* error) {
    *got = 0;
    *error = 0;
    char path[kMaxDataPath];
    if (!FindDataFile(gamePath, path, sizeof path)) {
        *error = EINVAL;
        return DataFileRead::Unreadable;
    }
    if (const int injected = FileFaults::ReadError(gamePath)) {
        *error = injected;
        return DataFileRead::Unreadable;
    }
    errno = 0;
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        if (errno == ENOENT) return DataFileRead::Missing;
        *error = errno != 0 ? errno : EIO;
        return DataFileRead::Unreadable;
    }
    *got = std::fread(buffer, 1, size, file);
    const bool failed = std::ferror(file) != 0;
    // Taken before fclose, which may change errno and so hide the reason for the failed read.
    const int readError = errno;
    std::fclose(file);
    if (failed) {
        *got = 0;
        *error = readError != 0 ? readError : EIO;
        return DataFileRead::Unreadable;
    }
    return DataFileRead::Read;
}
