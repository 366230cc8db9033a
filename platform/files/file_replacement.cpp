#include "platform/files/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/data_path.h"
#include "platform/files/file_faults.h"

namespace {
constexpr int kMaxLinkDepth = 40;           // as the system's own limit on a chain of links
constexpr int kTemporaryNameAttempts = 100;
constexpr size_t kMaxTemporaryPath = kMaxDataPath + 32;

bool Fail(char* why, size_t whySize, const char* step, int error) {
    std::snprintf(why, whySize, "%s: %s", step, std::strerror(error != 0 ? error : EIO));
    return false;
}

// The folder part of `path` ("." when it has none) into `folder`.
void FolderOf(const char* path, char* folder, size_t size) {
    const char* slash = std::strrchr(path, '/');
    if (!slash) {
        std::snprintf(folder, size, ".");
    } else if (slash == path) {
        std::snprintf(folder, size, "/");
    } else {
        std::snprintf(folder, size, "%.*s", static_cast<int>(slash - path), path);
    }
}

// Follows `path` through symbolic links to the file they lead to (which need not exist yet); a
// relative link is read from its own folder. False, with errno set, when a link cannot be read,
// the chain is too long, or the result does not fit.
bool FollowLinks(char* path, size_t size) {
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        struct stat info;
        if (lstat(path, &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        char target[kMaxDataPath];
        const ssize_t length = readlink(path, target, sizeof target - 1);
        if (length < 0) return false;
        target[length] = '\0';
        char next[kMaxDataPath];
        int written;
        if (target[0] == '/') {
            written = std::snprintf(next, sizeof next, "%s", target);
        } else {
            char folder[kMaxDataPath];
            FolderOf(path, folder, sizeof folder);
            written = std::snprintf(next, sizeof next, "%s/%s", folder, target);
        }
        if (written < 0 || static_cast<size_t>(written) >= sizeof next || static_cast<size_t>(written) >= size) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::memcpy(path, next, static_cast<size_t>(written) + 1);
    }
    errno = ELOOP;
    return false;
}

// Creates a temporary file beside `target` under a name no other file has (the process id and a
// count, created exclusively, so neither another game nor a stale leftover is ever written into).
int CreateTemporary(const char* target, char* temporary, size_t size) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::snprintf(temporary, size, "%s.%ld-%d.tmp", target, static_cast<long>(getpid()), attempt);
        const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}
}  // namespace

bool ReplaceDataFile(const char* gamePath, FileContentsWriter write, const void* context, char* why, size_t whySize) {
    char target[kMaxDataPath];
    if (!ResolveDataPath(gamePath, target, sizeof target)) return Fail(why, whySize, "the path is refused", EINVAL);
    if (!FollowLinks(target, sizeof target)) return Fail(why, whySize, "cannot follow its link", errno);

    char temporary[kMaxTemporaryPath];
    const int fd = CreateTemporary(target, temporary, sizeof temporary);
    if (fd < 0) return Fail(why, whySize, "cannot create the new file", errno);
    struct stat old;
    if (stat(target, &old) == 0) fchmod(fd, old.st_mode & 07777);
    FILE* out = fdopen(fd, "wb");
    if (!out) {
        const int error = errno;
        close(fd);
        unlink(temporary);
        return Fail(why, whySize, "cannot open the new file", error);
    }

    const char* failure = nullptr;
    int error = 0;
    errno = 0;
    if (!write(out, context) || std::ferror(out) || std::fflush(out) != 0) {
        failure = "cannot write the new file";
        error = errno;
    } else if ((error = FileFaults::ReplacementError(gamePath)) != 0) {
        failure = "cannot write the new file";
    } else if (fsync(fileno(out)) != 0) {
        failure = "cannot flush the new file to the disk";
        error = errno;
    }
    if (std::fclose(out) != 0 && !failure) {
        failure = "cannot close the new file";
        error = errno;
    }
    if (!failure && std::rename(temporary, target) != 0) {
        failure = "cannot put the new file in place";
        error = errno;
    }
    if (failure) {
        unlink(temporary);
        return Fail(why, whySize, failure, error);
    }

    // The rename lasts once the folder's entries reach the disk. If that fails, the file in place
    // is still whole (the old one or the new one), so it is not reported.
    char folder[kMaxDataPath];
    FolderOf(target, folder, sizeof folder);
    const int folderFd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}
