/*
 * Keeps one fault for reads and one for replacements for the whole process; setting either
 * overwrites the one before it, so only one path at a time can fail in each way.
 */
#include "platform/files/file_faults.h"

#include <cstring>

namespace {
struct Fault {
    char gamePath[256] = {};
    int error = 0;

    void Set(const char* path, int value) {
        // strncpy adds no terminator when the path fills the space, hence the next line.
        std::strncpy(gamePath, path ? path : "", sizeof gamePath - 1);
        gamePath[sizeof gamePath - 1] = '\0';
        error = value;
    }
    int For(const char* path) const { return error != 0 && path && std::strcmp(path, gamePath) == 0 ? error : 0; }
};

Fault gRead;
Fault gReplacement;
}  // namespace

void FileFaults::FailReads(const char* gamePath, int error) { gRead.Set(gamePath, error); }
void FileFaults::FailReplacements(const char* gamePath, int error) { gReplacement.Set(gamePath, error); }
void FileFaults::Clear() {
    gRead = Fault{};
    gReplacement = Fault{};
}
int FileFaults::ReadError(const char* gamePath) { return gRead.For(gamePath); }
int FileFaults::ReplacementError(const char* gamePath) { return gReplacement.For(gamePath); }
