// Writes the whole Data folder into the game folder given as the last argument. Never replaces
// the files that belong to the player: Data/Setup.vlf and Data/HighScore.dat.
//
//   quorvik_content GAME_FOLDER
//   quorvik_content --high-scores FOLDER   only the first high-score table, into FOLDER/Data
//
// The second form makes the table an installed game ships, apart from any game folder whose
// table a player has already filled.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "content/generators.h"

int main(int argc, char** argv) {
    const bool tableOnly = argc == 3 && std::strcmp(argv[1], "--high-scores") == 0;
    if (argc != 2 && !tableOnly) {
        std::fprintf(stderr, "usage: %s [--high-scores] GAME_FOLDER\n", argv[0]);
        return 2;
    }
    const char* folder = argv[argc - 1];
    mkdir(folder, 0755);
    if (chdir(folder) != 0) {
        std::perror(folder);
        return 1;
    }
    return (tableOnly ? GenerateHighScores() : GenerateDataFolder()) ? 0 : 1;
}
