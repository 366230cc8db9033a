/*
 * Works out from the program's own location whether the game is installed, then points the data
 * paths at the shipped folder and the player's folder. Find fills the folder fields and returns
 * the kind; FindForThisProgram feeds it the running program's path and environment. Apply works on
 * the fields Find left, so it belongs after a Find that returned Installed.
 */
#include "platform/files/installed_layout.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>

namespace {
constexpr char kShareFolder[] = "/../share/quorvik";
constexpr char kPlayerFolder[] = "/quorvik";

bool IsFolder(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool Absolute(const char* path) { return path && path[0] == '/'; }

// `a` followed by `b` into `out`; false when it does not fit.
bool Join(char (&out)[kMaxDataPath], const char* a, const char* b) {
    const int n = std::snprintf(out, sizeof out, "%s%s", a, b);
    return n >= 0 && static_cast<size_t>(n) < sizeof out;
}

// mkdir -p, the folders it makes readable by the user alone.
bool MakeFolders(const char* path) {
    char partial[kMaxDataPath];
    const size_t length = std::strlen(path);
    if (length >= sizeof partial) return false;
    // Starts at 1 so that the leading "/" is not taken for a folder to make: "/a/b" makes "/a",
    // then "/a/b".
    for (size_t end = 1; end <= length; ++end) {
        if (path[end] != '/' && path[end] != '\0') continue;
        std::memcpy(partial, path, end);
        partial[end] = '\0';
        if (mkdir(partial, 0700) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "Cannot make the folder %s for the player's files: %s\n", partial,
                         std::strerror(errno));
            return false;
        }
    }
    // mkdir gives EEXIST for a plain file of that name too, so the end result is checked here.
    if (!IsFolder(path)) {
        std::fprintf(stderr, "Cannot use %s for the player's files: it is not a folder\n", path);
        return false;
    }
    return true;
}
}  // namespace

LayoutKind InstalledLayout::Find(const char* programPath, const char* dataHome, const char* home) {
    programFolder[0] = contentRoot[0] = playerRoot[0] = '\0';
    if (!Absolute(programPath)) return LayoutKind::GameFolder;
    char folder[kMaxDataPath];
    if (!Join(folder, programPath, "")) return LayoutKind::GameFolder;
    char* slash = std::strrchr(folder, '/');
    if (slash == folder) return LayoutKind::GameFolder;  // a program in "/" has no share folder
    *slash = '\0';

    char share[kMaxDataPath], data[kMaxDataPath];
    if (!Join(share, folder, kShareFolder) || !Join(data, share, "/Data") || !IsFolder(data)) {
        return LayoutKind::GameFolder;
    }
    char canonical[PATH_MAX];
    // Removes the ".." from the joined path: with no links involved, a program in /opt/g/bin gives
    // /opt/g/bin/../share/quorvik, stored as /opt/g/share/quorvik.
    if (!realpath(share, canonical) || !Join(contentRoot, canonical, "")) return LayoutKind::GameFolder;
    Join(programFolder, folder, "");

    // The data home as the desktop's base-directory rules name it; relative values are ignored.
    char base[kMaxDataPath];
    bool named = false;
    if (dataHome && Absolute(dataHome)) {
        named = Join(base, dataHome, "");
    } else {
        if (!Absolute(home)) {
            const passwd* user = getpwuid(getuid());
            home = user ? user->pw_dir : nullptr;
        }
        named = Absolute(home) && Join(base, home, "/.local/share");
    }
    if (!named || !Join(playerRoot, base, kPlayerFolder)) {
        // A failed Join can leave cut text behind, so the field is emptied; programFolder and
        // contentRoot stay filled.
        playerRoot[0] = '\0';
        return LayoutKind::NoPlayerFolder;
    }
    return LayoutKind::Installed;
}

LayoutKind InstalledLayout::FindForThisProgram() {
    char program[kMaxDataPath];
    // readlink adds no terminator, so one byte is held back for it.
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) return Find(nullptr, nullptr, nullptr);
    program[length] = '\0';
    return Find(program, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

bool InstalledLayout::Apply() const {
    if (!MakeFolders(playerRoot)) return false;
    // The roots are set before the Data folder is made because MakeDataFolders resolves its path
    // under the player's root.
    if (!SetDataRoots(contentRoot, playerRoot)) {
        std::fprintf(stderr, "The folder names %s and %s are too long\n", contentRoot, playerRoot);
        return false;
    }
    return MakeDataFolders("Data");
}
