/*
 * Resets the shared wave by assigning a freshly defaulted one over it.
 */
#include "gameplay/alien_wave.h"

AlienWave GlobalWave;

void AlienWave::Init() {
    *this = AlienWave();
}
