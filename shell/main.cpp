// The quorvik program: the game, started from its game folder (where "Data" lies).
#include <csignal>

#include "shell/game_main.h"

namespace {
void OnInterrupt(int) { InterruptRequested = 1; }

// The program's instance: the window system only records and compares it.
int gInstanceAnchor;
}  // namespace

int main() {
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    return GameMain(reinterpret_cast<InstanceHandle>(&gInstanceAnchor));
}
