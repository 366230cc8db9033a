#include "platform/files/data_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {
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
}  // namespace

bool ResolveDataPath(const char* gamePath, char* out, size_t outSize) {
    if (!gamePath || !out || outSize == 0) return false;
    out[0] = '\0';
    if (gamePath[0] == '/' || gamePath[0] == '\\') return false;
    // A drive letter ("C:") makes a path absolute on the game's original platform.
    if (gamePath[0] != '\0' && gamePath[1] == ':') return false;

    char result[kMaxDataPath];
    size_t length = 0;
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
            while (length > 0 && result[length - 1] != '/') --length;
            if (length > 0) --length;  // the separator before it
            result[length] = '\0';
            continue;
        }
        if (componentLength > 255) return false;
        const size_t needed = length + (length ? 1 : 0) + componentLength;
        if (needed + 1 > sizeof result) return false;
        if (length) result[length++] = '/';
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

FILE* OpenDataFile(const char* gamePath, const char* mode) {
    char path[kMaxDataPath];
    if (!ResolveDataPath(gamePath, path, sizeof path)) return nullptr;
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
