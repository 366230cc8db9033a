// Writes the game's sound effects under Data/sound/ in the working folder, as the Data folder
// generator does; the audio tests run it in their temporary game folder.
#include "content/generators.h"

int main() { return GenerateSounds() ? 0 : 1; }
