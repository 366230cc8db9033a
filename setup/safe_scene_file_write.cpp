#include "setup/safe_scene_file_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/data_path.h"
#include "scene/scene_file.h"

namespace {
// The system's reason when it gave one (`error` non-zero), else the fallback.
bool Fail(char* why, size_t whySize, int error, const char* fallback) {
    std::snprintf(why, whySize, "%s", error != 0 ? std::strerror(error) : fallback);
    return false;
}

// Flushes a file or folder to the disk.
bool Sync(const char* path, int flags) {
    const int fd = open(path, O_RDONLY | flags);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}
}  // namespace

bool WriteSceneFileSafely(const SceneFile& file, const char* gamePath, char* why, size_t whySize) {
    char beside[kMaxDataPath];
    char target[kMaxDataPath];
    char temporary[kMaxDataPath];
    if (std::snprintf(beside, sizeof beside, "%s.new", gamePath) >= static_cast<int>(sizeof beside) ||
        !ResolveDataPath(gamePath, target, sizeof target) || !ResolveDataPath(beside, temporary, sizeof temporary)) {
        return Fail(why, whySize, 0, "the path is refused");
    }
    errno = 0;
    if (!file.Write(beside)) {
        Fail(why, whySize, errno, "it could not be written");
        unlink(temporary);  // never a folder that stands in the way: unlink leaves those alone
        return false;
    }
    errno = 0;
    if (!Sync(temporary, 0) || rename(temporary, target) != 0) {
        Fail(why, whySize, errno, "it could not be stored");
        unlink(temporary);
        return false;
    }
    // The rename is made lasting by flushing the folder; if that fails, the file in place is
    // still whole (old or new), so it is not reported.
    char folder[kMaxDataPath];
    std::snprintf(folder, sizeof folder, "%s", target);
    char* slash = std::strrchr(folder, '/');
    if (slash) *slash = '\0';
    Sync(slash ? folder : ".", O_DIRECTORY);
    return true;
}
