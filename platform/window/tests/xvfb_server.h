#pragma once
// A private X server for tests of the SDL back ends, started when Xvfb is installed. Tests that
// need a display skip themselves when it could not start.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class XvfbServer {
public:
    // Starts the server with one screen of the given size; returns its display name (":N"), or ""
    // when there is no Xvfb or it did not come up.
    const std::string& Start(const char* screen = "1280x1024x24") {
        if (!display_.empty() || access("/usr/bin/Xvfb", X_OK) != 0) return display_;
        int fds[2];
        if (pipe(fds) != 0) return display_;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes the number and then a line end: read both, or it fails writing to a
        // closed pipe.
        char number[16] = {};
        size_t got = 0;
        while (pid_ > 0 && got < sizeof number - 1 && (got == 0 || number[got - 1] != '\n')) {
            const ssize_t part = read(fds[0], number + got, sizeof number - 1 - got);
            if (part <= 0) break;
            got += static_cast<size_t>(part);
        }
        close(fds[0]);
        if (got > 0 && number[got - 1] == '\n') display_ = std::string(":") + std::to_string(std::atoi(number));
        else Stop();
        return display_;
    }

    // Stops the server this object started.
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        display_.clear();
    }

    ~XvfbServer() { Stop(); }

private:
    pid_t pid_ = -1;
    std::string display_;
};
