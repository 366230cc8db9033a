// The setup tool's release hooks: the allocation tracker belongs to the game only, so the setup
// tool's copy of the scene-file module frees with the plain release.
#include <cstdlib>

#include "diag/owned.h"

void ReleaseTrackedBlock(void* block) { std::free(block); }
void ReleaseTrackedArrayBlock(void* block) { std::free(block); }
