#include "content/art/data_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files/data_path.h"

bool MakeDataFolder(const char* dataPath) {
    const std::string path = dataPath;
    for (size_t end = 0; end != std::string::npos;) {
        end = path.find_first_of("/\\", end + 1);
        const std::string prefix = path.substr(0, end);
        char host[kMaxDataPath];
        if (!ResolveDataPath(prefix.c_str(), host, sizeof host)) {
            std::fprintf(stderr, "content: refused folder %s\n", prefix.c_str());
            return false;
        }
        if (mkdir(host, 0755) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "content: cannot make %s: %s\n", host, std::strerror(errno));
            return false;
        }
    }
    return true;
}
