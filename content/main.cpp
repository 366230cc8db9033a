// Writes the whole Data folder into the game folder given as the only argument. Never replaces
// the files that belong to the player: Data/Setup.vlf and Data/HighScore.dat.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "content/generators.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s GAME_FOLDER\n", argv[0]);
        return 2;
    }
    mkdir(argv[1], 0755);
    if (chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return GenerateDataFolder() ? 0 : 1;
}
