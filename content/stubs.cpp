// Weak stand-ins for generator pieces not built yet: each piece is an OBJECT library whose strong
// definitions replace these at link time.
#include "content/generators.h"

#define QUORVIK_WEAK __attribute__((weak))
QUORVIK_WEAK bool GenerateModels() { return true; }
QUORVIK_WEAK bool GeneratePictures() { return true; }
QUORVIK_WEAK bool GenerateFonts() { return true; }
QUORVIK_WEAK bool GenerateLensFlares() { return true; }
QUORVIK_WEAK bool GenerateSounds() { return true; }
QUORVIK_WEAK bool GenerateWaves() { return true; }
QUORVIK_WEAK bool GenerateHighScores() { return true; }
