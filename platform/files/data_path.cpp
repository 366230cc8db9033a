#include "platform/files/data_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/file_replacement.h"

namespace {
// The whole of the open file `context` into `out`.
bool CopyAll(FILE* out, const void* context) {
    FILE* in = static_cast<FILE*>(const_cast<void*>(context));
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        if (std::fwrite(buffer, 1, got, out) != got) return false;
    }
    return !std::ferror(in);
}

bool Exists(const char* path) {
    struct stat info;
    return lstat(path, &info) == 0;
}

// Replaces the last component of `path` (which starts at `component`) by the entry of its folder
// that matches it without regard to case, if there is one. The folder is `path` up to component.
void MatchCase(char* path, char* component) {
    char folder[kMaxDataPath];
    const size_t folderLength = static_cast<size_t>(component - path);
    if (folderLength == 0) {
        std::strcpy(folder, ".");
    } else {
        std::memcpy(folder, path, folderLength);
        folder[folderLength] = '\0';
    }
    DIR* dir = opendir(folder);
    if (!dir) return;
    char best[256] = "";
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, component) == 0 &&
            std::strlen(entry->d_name) == std::strlen(component) &&
            (best[0] == '\0' || std::strcmp(entry->d_name, best) < 0)) {
            std::strncpy(best, entry->d_name, sizeof best - 1);
            best[sizeof best - 1] = '\0';
        }
    }
    closedir(dir);
    if (best[0] != '\0') std::memcpy(component, best, std::strlen(best));
}

// The roots without a trailing "/"; "" is the working folder.
char gContentRoot[kMaxDataPath] = "";
char gPlayerRoot[kMaxDataPath] = "";

bool SameRoots() { return std::strcmp(gContentRoot, gPlayerRoot) == 0; }

bool StoreRoot(const char* root, char (&slot)[kMaxDataPath]) {
    if (!root) root = "";
    size_t length = std::strlen(root);
    while (length > 1 && root[length - 1] == '/') --length;
    // Room for the separator and at least a short path after it.
    if (length + 16 > sizeof slot) return false;
    std::memcpy(slot, root, length);
    slot[length] = '\0';
    return true;
}

// Resolves `gamePath` below `root` ("" for the working folder), matching case inside the root
// only: the root is the host's own name and is taken as written.
bool ResolveIn(const char* root, const char* gamePath, char* out, size_t outSize) {
    if (!gamePath || !out || outSize == 0) return false;
    out[0] = '\0';
    if (gamePath[0] == '/' || gamePath[0] == '\\') return false;
    // A drive letter ("C:") makes a path absolute on the game's original platform.
    if (gamePath[0] != '\0' && gamePath[1] == ':') return false;

    char result[kMaxDataPath];
    size_t base = std::strlen(root);
    std::memcpy(result, root, base);
    if (base > 0 && result[base - 1] != '/') result[base++] = '/';
    result[base] = '\0';
    size_t length = base;
    int depth = 0;
    const char* p = gamePath;
    while (*p) {
        const char* start = p;
        while (*p && *p != '/' && *p != '\\') ++p;
        const size_t componentLength = static_cast<size_t>(p - start);
        if (*p) ++p;
        if (componentLength == 0 || (componentLength == 1 && start[0] == '.')) continue;
        if (componentLength == 2 && start[0] == '.' && start[1] == '.') {
            if (depth == 0) return false;
            // Step back over the last component written.
            --depth;
            while (length > base && result[length - 1] != '/') --length;
            if (length > base) --length;  // the separator before it
            result[length] = '\0';
            continue;
        }
        if (componentLength > 255) return false;
        const size_t separator = length > base ? 1 : 0;
        if (length + separator + componentLength + 1 > sizeof result) return false;
        if (separator) result[length++] = '/';
        char* component = result + length;
        std::memcpy(component, start, componentLength);
        length += componentLength;
        result[length] = '\0';
        if (!Exists(result)) MatchCase(result, component);
        ++depth;
    }
    if (depth == 0) return false;
    if (length + 1 > outSize) return false;
    std::memcpy(out, result, length + 1);
    return true;
}
}  // namespace

bool SetDataRoots(const char* contentRoot, const char* playerRoot) {
    char content[kMaxDataPath], player[kMaxDataPath];
    if (!StoreRoot(contentRoot, content) || !StoreRoot(playerRoot, player)) return false;
    std::memcpy(gContentRoot, content, sizeof content);
    std::memcpy(gPlayerRoot, player, sizeof player);
    return true;
}

bool ResolveDataPath(const char* gamePath, char* out, size_t outSize) {
    return ResolveIn(gPlayerRoot, gamePath, out, outSize);
}

bool FindDataFile(const char* gamePath, char* out, size_t outSize) {
    if (!SameRoots()) {
        if (!ResolveIn(gPlayerRoot, gamePath, out, outSize)) return false;
        if (Exists(out)) return true;
    }
    return ResolveIn(gContentRoot, gamePath, out, outSize);
}

FILE* OpenDataFile(const char* gamePath, const char* mode) {
    if (!mode) return nullptr;
    const bool reading = mode[0] == 'r' && !std::strchr(mode, '+');
    char path[kMaxDataPath];
    if (!(reading ? FindDataFile(gamePath, path, sizeof path) : ResolveDataPath(gamePath, path, sizeof path))) {
        return nullptr;
    }
    return std::fopen(path, mode);
}

bool MakeDataFolders(const char* gamePath) {
    if (!gamePath) return false;
    char prefix[kMaxDataPath];
    const size_t length = std::strlen(gamePath);
    if (length >= sizeof prefix) return false;
    for (size_t end = 0; end <= length; ++end) {
        const char c = gamePath[end];
        if (end == 0 || (c != '/' && c != '\\' && c != '\0')) continue;
        std::memcpy(prefix, gamePath, end);
        prefix[end] = '\0';
        char host[kMaxDataPath];
        if (!ResolveDataPath(prefix, host, sizeof host)) {
            std::fprintf(stderr, "refused folder %s\n", prefix);
            return false;
        }
        if (mkdir(host, 0755) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "cannot make %s: %s\n", host, std::strerror(errno));
            return false;
        }
    }
    return true;
}

bool CopyDataFileToPlayer(const char* gamePath) {
    if (SameRoots()) return true;
    char target[kMaxDataPath];
    char source[kMaxDataPath];
    if (!ResolveDataPath(gamePath, target, sizeof target) || !ResolveIn(gContentRoot, gamePath, source, sizeof source)) {
        std::fprintf(stderr, "refused file %s\n", gamePath ? gamePath : "(none)");
        return false;
    }
    if (Exists(target)) return true;
    FILE* in = std::fopen(source, "rb");
    if (!in) return true;  // nothing shipped to copy: the game starts without it, as it may

    // The folders along the way, then the copy beside the target.
    char folder[kMaxDataPath];
    std::snprintf(folder, sizeof folder, "%s", gamePath);
    char* cut = nullptr;
    for (char* c = folder; *c; ++c) {
        if (*c == '/' || *c == '\\') cut = c;
    }
    if (cut) *cut = '\0';
    if ((cut && !MakeDataFolders(folder)) || !ResolveDataPath(gamePath, target, sizeof target)) {
        std::fclose(in);
        return false;
    }
    char why[160];
    const bool copied = ReplaceDataFile(gamePath, CopyAll, in, why, sizeof why);
    std::fclose(in);
    if (!copied) std::fprintf(stderr, "cannot copy %s to %s: %s\n", source, target, why);
    return copied;
}
