/*
 * Builds the tool's path, starts it as a child with the game's own environment and blocks until it
 * ends. Each failure on the way prints its reason and returns false.
 */
#include "shell/setup_tool_launch.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/data_path.h"

extern char** environ;

bool RunSetupTool(const char* programFolder, const char* toolName) {
    char tool[kMaxDataPath];
    const int length = std::snprintf(tool, sizeof tool, "%s/%s", programFolder, toolName);
    // snprintf returns the length it wanted, so a result equal to the buffer size already means a
    // cut-off path.
    if (length < 0 || static_cast<size_t>(length) >= sizeof tool) {
        std::fprintf(stderr, "The setup tool's folder name is too long: %s\n", programFolder);
        return false;
    }
    char name[64];
    std::snprintf(name, sizeof name, "%s", toolName);
    char* const arguments[] = {name, nullptr};
    pid_t child = 0;
    // posix_spawn returns its error number, so the message uses that and not errno.
    const int failure = posix_spawn(&child, tool, nullptr, nullptr, arguments, environ);
    if (failure != 0) {
        std::fprintf(stderr, "Cannot start the setup tool %s: %s\n", tool, std::strerror(failure));
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        // A signal can interrupt the wait while the tool still runs; only then is it repeated.
        if (errno != EINTR) {
            std::fprintf(stderr, "Lost the setup tool %s: %s\n", tool, std::strerror(errno));
            return false;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    std::fprintf(stderr, "No display settings were saved, so the game does not start; start it again to choose them.\n");
    return false;
}
