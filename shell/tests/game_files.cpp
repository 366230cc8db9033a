/*
 * Fills a Data folder under the working folder, writes the setup record there, and runs the
 * program as a child process. PrepareGameData comes first because it creates Data; the id from
 * StartRealGame goes to WaitForGameExit, which reaps the child.
 */
#include "shell/tests/game_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/graphics/graphics_constants.h"
#include "scene/setup_file.h"

namespace {
void LinkOrCopy(const std::string& from, const std::string& to, bool copy) {
    if (copy) {
        std::system(("cp '" + from + "' '" + to + "'").c_str());
    } else {
        // A relative target would be resolved from inside Data, so `from` needs to be absolute.
        symlink(from.c_str(), to.c_str());
    }
}
}  // namespace

bool PrepareGameData(const char* source) {
    mkdir("Data", 0755);
    DIR* dir = opendir(source);
    if (!dir) return false;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Setup.vlf is left out so that WriteGameSetup cannot write through a link into the source
        // folder.
        if (name == "." || name == ".." || name == "Setup.vlf") continue;
        LinkOrCopy(std::string(source) + "/" + name, "Data/" + name, name == "HighScore.dat");
    }
    closedir(dir);
    return true;
}

bool WriteGameSetup(int windowed, int width, int height) {
    char why[128];
    const SetupRecord record = SetupRecord::ForMode(kRgbDeviceGuid, windowed, width, height);
    if (WriteSetupFile(record, kSetupFilePath, why, sizeof why)) return true;
    std::fprintf(stderr, "%s could not be written: %s\n", kSetupFilePath, why);
    return false;
}

int StartRealGame(const char* program, const char* display) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display, 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(program, "quorvik", static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit skips the exit handlers and stdio buffers inherited
        // from the test.
        _exit(127);
    }
    return pid;
}

bool WaitForGameExit(int pid, int milliseconds, int* status) {
    // A limit of 100 looks at 0, 50 and 100; a limit of 0 still looks once.
    for (int waited = 0; waited <= milliseconds; waited += 50) {
        if (waitpid(pid, status, WNOHANG) == pid) return true;
        const timespec pause{0, 50 * 1000000L};
        nanosleep(&pause, nullptr);
    }
    return false;
}
